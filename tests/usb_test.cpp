// usbmon events as the kernel's binary interface hands them over: a
// GET_DESCRIPTOR(DEVICE) submission on the default control pipe and its
// completion with the 18-byte device descriptor, in the 64-byte header
// form, and the same submission in the 48-byte form.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const bytes submit = from_hex("005e4a038188ffff 53 02 80 05 0300 00 3c 80ec366b00000000 90d00300 8dffffff"
                              "12000000 00000000 8006000100001200 00000000 00000000 00020000 00000000");
const bytes complete = from_hex("005e4a038188ffff 43 02 80 05 0300 2d 00 80ec366b00000000 2ad20300 00000000"
                                "12000000 12000000 0000000000000000 00000000 00000000 00020000 00000000"
                                "12010002ef0201406d0452c5002201020301");
const bytes submit48(submit.begin(), submit.begin() + 48);
// An isochronous OUT submission with two descriptors and 4 bytes of data.
const bytes iso = from_hex("01000000000000ff 53 00 02 05 0300 2d 00 80ec366b00000000 00000000 8dffffff"
                           "04000000 04000000 00000000 02000000 01000000 10000000 02000000 02000000"
                           "00000000 00000000 02000000 00000000 00000000 02000000 02000000 00000000"
                           "deadbeef");

const std::string submit_line = "USB submit control, bus 3, device 5, endpoint 0 in, urb length 18, data length 0";
const std::string submit_fields =
    "\n\t  URB id 0xffff8881034a5e00, event submit ('S'), transfer control (2), endpoint 0x80, device 5, bus 3"
    "\n\t  setup flag 0 (present), data flag '<', time 1798761600.250000, status -115 (EINPROGRESS), "
    "urb length 18, data length 0"
    "\n\t  setup: request type 0x80 [device-to-host, standard, device], request GET_DESCRIPTOR (6), "
    "descriptor DEVICE (1) index 0, index 0, length 18";
const std::string mmapped_fields = "\n\t  interval 0, start frame 0, transfer flags 0x00000200, descriptors 0";
const std::string descriptor_dump = "\n\t0x0000:  1201 0002 ef02 0140 6d04 52c5 0022 0102  .......@m.R..\"..\n"
                                    "\t0x0010:  0301                                     ..";

TEST(UsbPrint, Levels)
{
    std::vector<print_case> rows = {
        {"submit", submit, "", submit_line + ", setup 0x80 0x06 0x0100 0x0000 18"},
        {"submit -v", submit, "-v", submit_line + submit_fields + mmapped_fields},
        {"complete", complete, "",
         "USB complete control, bus 3, device 5, endpoint 0 in, status 0, urb length 18, data length 18" +
             descriptor_dump},
        {"complete -v", complete, "-v",
         "USB complete control, bus 3, device 5, endpoint 0 in, status 0, urb length 18, data length 18"
         "\n\t  URB id 0xffff8881034a5e00, event complete ('C'), transfer control (2), endpoint 0x80, device 5, bus 3"
         "\n\t  setup flag '-', data flag 0 (present), time 1798761600.250410, status 0 (OK), urb length 18, "
         "data length 18" +
             mmapped_fields + descriptor_dump},
        {"isochronous -v", iso, "-v",
         "USB submit isochronous, bus 3, device 5, endpoint 2 out, urb length 4, data length 4"
         "\n\t  URB id 0xff00000000000001, event submit ('S'), transfer isochronous (0), endpoint 0x02, device 5, "
         "bus 3"
         "\n\t  setup flag '-', data flag 0 (present), time 1798761600.000000, status -115 (EINPROGRESS), "
         "urb length 4, data length 4"
         "\n\t  isochronous errors 0, descriptors 2"
         "\n\t  interval 1, start frame 16, transfer flags 0x00000002, descriptors 2"
         "\n\t  descriptor 0: status 0 (OK), offset 0, length 2"
         "\n\t  descriptor 1: status 0 (OK), offset 2, length 2"
         "\n\t0x0000:  dead beef                                ...."},
        {"descriptor cut", iso, "-v",
         "USB submit isochronous, bus 3, device 5, endpoint 2 out, urb length 4, data length 4"
         "\n\t  URB id 0xff00000000000001, event submit ('S'), transfer isochronous (0), endpoint 0x02, device 5, "
         "bus 3"
         "\n\t  setup flag '-', data flag 0 (present), time 1798761600.000000, status -115 (EINPROGRESS), "
         "urb length 4, data length 4"
         "\n\t  isochronous errors 0, descriptors 2"
         "\n\t  interval 1, start frame 16, transfer flags 0x00000002, descriptors 2"
         "\n\t  descriptor 0: status 0 (OK), offset 0, length 2 [|usb]",
         95},
        {"header cut", submit, "-v", "[|usb]", 63},
    };
    for (print_case &r : rows)
        r.dlt = DLT_USB_LINUX_MMAPPED;
    rows.push_back({"48-byte header -v", submit48, "-v", submit_line + submit_fields, ~0u, DLT_USB_LINUX});
    rows.push_back({"48-byte header cut", submit48, "-v", "[|usb]", 47, DLT_USB_LINUX});
    run_cases(rows);
}

TEST(UsbPrint, CheckedSweepEveryCut)
{
    CHECKED_SWEEP();
    for (const char *options : {"", "-v", "-vv"}) {
        SCOPED_TRACE(options);
        for (const auto &[dlt, frame, header] : {std::tuple{DLT_USB_LINUX_MMAPPED, iso, 96u},
                                                 std::tuple{DLT_USB_LINUX_MMAPPED, complete, 64u},
                                                 std::tuple{DLT_USB_LINUX, submit48, 48u}}) {
            std::vector<std::string> texts = print_every_cut(dlt, frame, options, 0);
            for (size_t cut = 0; cut < header; ++cut)
                EXPECT_TRUE(has_truncation_mark(texts[cut])) << cut << ": " << texts[cut];
        }
    }
}

} // namespace
