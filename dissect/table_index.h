// Indexes of the dispatch tables, made when compiling: for every key (a
// port, a protocol number) the value of the first row that names it, so a
// packet finds its row with one load however long the table grows.
#pragma once

#include <array>
#include <cstddef>

// An index of N keys over rows: keys(row, add) calls add(key) for every key
// the row names; value(r) is what the index holds for row r.  A key named
// by several rows takes the first of them; a key no row names holds none.
template <class Value, size_t N, class Row, size_t R, class Keys, class ValueOf>
constexpr std::array<Value, N> first_row_index(const Row (&rows)[R], Value none, Keys keys, ValueOf value)
{
    std::array<Value, N> index{};
    index.fill(none);
    for (size_t r = R; r-- > 0;)
        keys(rows[r], [&](size_t key) { index[key] = value(r); });
    return index;
}
