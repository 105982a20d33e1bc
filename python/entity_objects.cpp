/*
 * Wraps records as Python objects and registers their classes. Each object owns its record by move
 * and shares the drawing, so the drawing outlives the objects made from it. An attribute read
 * first asks the exporter whether the record held that field, then calls the getter from the field
 * tables. Registration has to come before the first object is made, because the class found for a
 * kind is cached.
 */
#include "python/entity_objects.h"

#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "export/json_entities.h"
#include "python/entity_fields.h"

namespace karvel::python {

namespace {

// The common base of the wrappers. It lets attributes shared by all kinds be registered once and
// read without knowing the kind.
struct EntityObject {
  virtual ~EntityObject() = default;
  virtual const EntityCommon& common_part() const = 0;
  virtual EntityRef ref() const = 0;
  SharedDrawing drawing;
  // Null, which differs from an empty list, for records that own no sequence; as_dict() relies on
  // the difference.
  py::object children;  // a list, for the owners of a sequence in the nested walk
};

template <class Kind>
struct KindObject final : EntityObject {
  explicit KindObject(Kind&& v) : value(std::move(v)) {}
  const EntityCommon& common_part() const override { return value; }
  // Pairs the record with the index of its kind, which is how the exporter learns what it is
  // looking at.
  EntityRef ref() const override { return {entity_index<Kind>(), value}; }
  Kind value;
};

// A field's value; None where the record did not hold it, as the JSON's
// null.
template <class Part>
py::object value_of(const Field<Part>& f, const EntityObject& object, const Part& part) {
  // Asked before the getter runs, since the member itself holds some value even when the record
  // was too short to supply one.
  if (!exporter::json_member_held(object.ref(), f.name)) return py::none();
  return f.get(part, *object.drawing);
}

// Every attribute of the object, in table order, as a dict.
template <class Kind>
py::dict as_dict(const KindObject<Kind>& object) {
  py::dict all;
  for (const Field<EntityCommon>& f : common_fields()) all[f.name] = value_of(f, object, object.common_part());
  for (const Field<Kind>& f : KindFields<Kind>::fields()) all[f.name] = value_of(f, object, object.value);
  // Tests for a null object, not for emptiness: a polyline without vertices in a nested walk still
  // gets its key, with an empty list.
  if (object.children) {
    py::list children;
    // Called through Python because the child's kind is not known here; each child then runs the
    // as_dict() of its own class.
    for (py::handle child : object.children) children.append(child.attr("as_dict")());
    // A default-made entity of this kind is enough to ask for the key, since it depends on the
    // kind alone.
    all[py::str(exporter::json_children_name(Entity(std::in_place_type<Kind>)))] = children;
  }
  return all;
}

template <class Kind>
void register_kind(py::module_& module) {
  py::class_<KindObject<Kind>, EntityObject> kind(module, KindFields<Kind>::class_name());
  // The lambda keeps its own copy of the field, three pointers, and so does not depend on the loop
  // variable. The type label becomes the property's docstring.
  for (const Field<Kind>& f : KindFields<Kind>::fields())
    kind.def_property_readonly(
        f.name, [f](const KindObject<Kind>& o) { return value_of(f, o, o.value); }, f.type);
  kind.def("as_dict", &as_dict<Kind>, "Every attribute, children included, as a dict (as the JSON export's object).");
  // In the flat walk children is null, and the property then returns a fresh empty list on each
  // read; changes to that list are not kept.
  if constexpr (std::is_same_v<Kind, Polyline> || std::is_same_v<Kind, Insert>) {
    kind.def_property_readonly(
        exporter::json_children_name(Entity(std::in_place_type<Kind>)),
        [](const KindObject<Kind>& o) { return o.children ? o.children : py::list(); },
        std::is_same_v<Kind, Polyline> ? "list[Vertex]" : "list[Attribute]");
  }
}

// Runs once for each alternative of Entity, so a kind added there also needs its KARVEL_FIELDS
// definition.
template <std::size_t... I>
void register_kinds(py::module_& module, std::index_sequence<I...>) {
  (register_kind<std::variant_alternative_t<I, Entity>>(module), ...);
}

// The registered class of a kind, found once: py::cast would look it up by
// the type's name (a hash of the string) for every entity of a walk.
template <class Kind>
const py::detail::type_info* class_of() {
  // The static keeps the first answer for good, so the kind must be registered before this first
  // runs.
  static const py::detail::type_info* const info = py::detail::get_type_info(typeid(KindObject<Kind>));
  return info;
}

template <class Kind>
py::object make_object(Kind&& value, py::object children, const SharedDrawing& drawing) {
  // The holder has to be a unique_ptr, pybind11's default, because register_kind() names no other
  // holder type.
  auto object = std::make_unique<KindObject<Kind>>(std::move(value));
  object->drawing = drawing;
  object->children = std::move(children);
  // What py::cast of the holder does, with the class already known: the
  // new instance takes over the holder.
  KindObject<Kind>* pointer = object.get();
  // The cast returns a new reference, which is stolen here so that it is not counted twice. The
  // two null arguments stand where copy and move constructors would go; taking ownership needs
  // neither.
  return py::reinterpret_steal<py::object>(py::detail::type_caster_generic::cast(
      pointer, py::return_value_policy::take_ownership, py::handle(), class_of<Kind>(), nullptr, nullptr, &object));
}

}  // namespace

py::object entity_object(WalkItem&& item, const SharedDrawing& drawing) {
  py::object children;
  // Decided by the flag, not by the number of children, so that an owner with no children still
  // gets a list.
  if (item.owner) {
    py::list list(item.children.size());
    // Children are made with null children of their own, so nesting is one level deep.
    for (std::size_t i = 0; i < item.children.size(); ++i)
      list[i] = std::visit([&](auto&& child) { return make_object(std::move(child), py::object(), drawing); },
                           std::move(item.children[i]));
    children = std::move(list);
  }
  // Moves the record out of the item, which must not be used afterwards.
  return std::visit([&](auto&& value) { return make_object(std::move(value), std::move(children), drawing); },
                    std::move(item.entity));
}

void register_entity_classes(py::module_& module) {
  // Has to be registered before the kinds, which name it as their base class.
  py::class_<EntityObject> base(module, "Entity",
                                "One record of a walk. Attributes are named as in karvel-export's JSON; points "
                                "are tuples, angles in degrees, texts str.");
  for (const Field<EntityCommon>& f : common_fields())
    base.def_property_readonly(
        f.name, [f](const EntityObject& o) { return value_of(f, o, o.common_part()); }, f.type);
  // Reads the type code directly, without the check that value_of() makes for "type".
  base.def_property_readonly(
      "dxftype", [](const EntityObject& o) { return o.drawing->name(entity_type_name(o.common_part().type_code)); },
      "str");
  base.def("__repr__", [](const EntityObject& o) {
    const EntityCommon& c = o.common_part();
    return "<" + std::string(entity_type_name(c.type_code)) + " at " + std::to_string(c.offset) + ">";
  });
  register_kinds(module, std::make_index_sequence<std::variant_size_v<Entity>>());
}

}  // namespace karvel::python
