#pragma once
// The current record of each symbol table.
namespace karvel {

struct TableRecords {};

}  // namespace karvel
