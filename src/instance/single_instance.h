#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deeplink/activation_message.h"

namespace velmor::instance {

using deeplink::Activation;

// Called in the running instance for every second start. It runs on the instance's listener
// thread ("velmor-instance"), one call at a time; the host moves it to its UI thread.
using SecondStartHandler = std::function<void(Activation)>;

struct InstanceOptions {
  // Names the socket and lock files, so that each product keeps its own single instance.
  std::string app_id = "velmor-vezade";
  // Where those files live; empty means the per-user default (see default_runtime_dir).
  std::filesystem::path runtime_dir;
  // How long the running instance waits for a connected second start to send its message, and
  // a second start for the running instance to answer one attempt; keeps a stuck peer from
  // blocking either.
  std::chrono::milliseconds peer_timeout{2000};
  // How long a second start keeps trying to hand over (the instance may be starting, busy or
  // stopped) before it gives up, without ever becoming an instance itself.
  std::chrono::milliseconds handoff_timeout{6000};
};

// The listening side, owned by the running instance. Destroying it stops the listener thread,
// removes the socket and releases the instance lock.
class InstanceListener {
 public:
  virtual ~InstanceListener() = default;
};

struct ClaimResult {
  enum class Role {
    Primary,    // no other instance: `listener` is set, keep it for the life of the process
    Forwarded,  // another instance took `self`: exit with status 0 without creating a window
    // Another instance holds the claim but did not take `self` within the handoff timeout:
    // exit without creating a window; `error` says why.
    NotTaken,
    Failed,  // the facility itself is unusable (no runtime directory, say): `error` says why
  };
  Role role = Role::Failed;
  std::unique_ptr<InstanceListener> listener;
  std::string error;
  // Arguments left out of the hand-over (see deeplink::fit_activation), one line each for the
  // log; the rest was handed over all the same.
  std::vector<std::string> left_out;
};

// Becomes the single instance of the user, or hands `self` to the one already running. The
// handler is only ever called when the role is Primary. Once another instance is known to hold
// the claim, the outcome is Forwarded or NotTaken, never Primary by mistake: the attempts are
// retried until the handoff timeout, and the other instance may end in the meantime, leaving the
// claim to this one.
ClaimResult claim_single_instance(const InstanceOptions& options, const Activation& self,
                                  SecondStartHandler on_second_start);

// What this process would forward: its arguments, working directory and the desktop's
// activation token (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID).
Activation current_process_activation(int argc, const char* const* argv);

// The per-user directory for the socket: $XDG_RUNTIME_DIR when it is an absolute directory owned
// by the user, else a private (0700) directory of ours under the system's temporary folder,
// created on first use. Fails (empty path, `error` set) when that directory is not safely ours.
std::filesystem::path default_runtime_dir(std::string& error);

// default_runtime_dir with its inputs made explicit: the value of XDG_RUNTIME_DIR (may be null)
// and the folder in which the private fallback directory is made.
std::filesystem::path resolve_runtime_dir(const char* xdg_runtime_dir,
                                          const std::filesystem::path& fallback_parent,
                                          std::string& error);

}  // namespace velmor::instance
