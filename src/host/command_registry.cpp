/*
 * Keeps commands by name and checks JSON arguments against a command's schema. add replaces any
 * command that already has the same name. validate_args treats null arguments as an empty object
 * and refuses any other non-object. check_object walks the schema in order and returns the first
 * error text, recursing into Object fields with dotted key paths. Keys that the schema does not
 * name are ignored.
 */
#include "host/command_registry.h"

#include <cstdint>
#include <limits>

namespace velmor::host {

void CommandRegistry::add(Command command) {
  // The name is copied first because the command itself is moved into the map.
  std::string name = command.name;
  commands_.insert_or_assign(std::move(name), std::move(command));
}

const Command* CommandRegistry::find(std::string_view name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandRegistry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, command] : commands_) out.push_back(name);
  return out;
}

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

namespace {

std::string_view type_name(ArgType type) {
  switch (type) {
    case ArgType::String:
      return "a string";
    case ArgType::Integer:
      return "a 64-bit integer";
    case ArgType::Number:
      return "a number";
    case ArgType::Boolean:
      return "a boolean";
    case ArgType::StringList:
      return "a list of strings";
    case ArgType::Object:
      return "an object";
  }
  // Reached only for a value outside the listed enumerators.
  return "a value";
}

bool has_type(const nlohmann::json& value, ArgType type) {
  switch (type) {
    case ArgType::String:
      return value.is_string();
    case ArgType::Integer:
      // Unsigned values above INT64_MAX are refused, so 2^63 fails while 2^63-1 passes. A float
      // such as 1.0 fails, because is_number_integer is false for it.
      if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <=
               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      }
      return value.is_number_integer();
    case ArgType::Number:
      return value.is_number();
    case ArgType::Boolean:
      return value.is_boolean();
    case ArgType::StringList:
      if (!value.is_array()) return false;
      for (const auto& item : value) {
        if (!item.is_string()) return false;
      }
      return true;
    case ArgType::Object:
      return value.is_object();
  }
  return false;
}

std::optional<std::string> check_object(std::string_view command, const ArgSchema& schema,
                                        const nlohmann::json& object, const std::string& prefix) {
  for (const ArgSpec& spec : schema) {
    const std::string key = prefix + spec.name;
    auto it = object.find(spec.name);
    // A null value counts as absent, so an optional key sent as null is skipped and a required one
    // is reported missing.
    if (it == object.end() || it->is_null()) {
      if (!spec.required) continue;
      // For example: "invalid args `url` for command `open_external`: missing required key url".
      return "invalid args `" + key + "` for command `" + std::string(command) +
             "`: missing required key " + key;
    }
    if (!has_type(*it, spec.type)) {
      return "invalid args `" + key + "` for command `" + std::string(command) + "`: expected " +
             std::string(type_name(spec.type));
    }
    if (spec.type == ArgType::Object) {
      // The prefix grows per level, so a nested field is named like "outer.inner".
      if (auto error = check_object(command, spec.fields, *it, key + ".")) return error;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> validate_args(std::string_view command, const ArgSchema& schema,
                                         const nlohmann::json& args) {
  if (args.is_null()) return check_object(command, schema, nlohmann::json::object(), "");
  if (!args.is_object()) {
    return "invalid args for command `" + std::string(command) + "`: expected an object";
  }
  return check_object(command, schema, args, "");
}

}  // namespace velmor::host
