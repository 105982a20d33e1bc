#pragma once
// The current entity: its record header, common fields and type fields.
namespace karvel {

struct EntityRecord {};

}  // namespace karvel
