// The host operations the page may call. Registering a command is what puts it on the page's access
// list: a name that was never registered is answered with "Command {name} not found".
//
// Components add their commands with CommandRegistry::add during start-up; each declares the shape
// of its argument object, which is checked before the handler runs, and whether the handler may
// block (it then runs on the worker thread so the window never freezes).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmor::host {

enum class ArgType { String, Integer, Number, Boolean, StringList, Object };

struct ArgSpec {
  ArgSpec(std::string name, ArgType type, bool required = true, std::vector<ArgSpec> fields = {})
      : name(std::move(name)), type(type), required(required), fields(std::move(fields)) {}

  std::string name;
  ArgType type = ArgType::String;
  // Optional keys may be absent or null; JSON null counts as absent.
  bool required = true;
  std::vector<ArgSpec> fields;  // for ArgType::Object
};

using ArgSchema = std::vector<ArgSpec>;

// A command's answer: a JSON value, or the plain error text the page's promise rejects with.
struct CommandResult {
  bool ok = true;
  nlohmann::json value;
  std::string error;

  static CommandResult success(nlohmann::json value = nullptr) {
    return {true, std::move(value), {}};
  }
  static CommandResult failure(std::string error) { return {false, nullptr, std::move(error)}; }
};

enum class RunOn {
  MainThread,  // quick, or needs the window
  Worker,      // may block (file locks, spawning); answered on the main thread when done
};

struct Command {
  std::string name;
  ArgSchema args;
  RunOn run_on = RunOn::MainThread;
  // Receives the validated argument object (always an object, never null).
  std::function<CommandResult(const nlohmann::json& args)> handler;
};

class CommandRegistry {
 public:
  // Replaces an earlier command of the same name.
  void add(Command command);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, Command, std::less<>> commands_;
};

std::string command_not_found(std::string_view name);

// Checks an argument object against a schema; returns the rejection text, or nullopt when valid.
// A null or missing argument object is treated as {}.
std::optional<std::string> validate_args(std::string_view command, const ArgSchema& schema,
                                         const nlohmann::json& args);

}  // namespace velmor::host
