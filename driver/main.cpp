/*
 * Hands the command line to pacsift_main and returns its exit status.
 */
#include "driver/driver.h"

int main(int argc, char **argv)
{
    return pacsift_main(argc, argv);
}
