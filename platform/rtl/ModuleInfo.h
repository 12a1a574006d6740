#pragma once
#include <QString>

// The loaded file (program or shared library) that holds a given address: its full path and
// where it was loaded. A library finds itself by passing the address of one of its functions.
namespace rtl {

// Empty when the address lies in no loaded file.
QString ModuleFileName(const void *address);
// Null when the address lies in no loaded file.
const void *ModuleBase(const void *address);

} // namespace rtl
