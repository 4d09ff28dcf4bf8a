// velmor-sandbox: parses flags, starts the server on 127.0.0.1, prints one ready line with the base
// URL and stops cleanly on SIGTERM / SIGINT.
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <thread>

#include "app.h"
#include "options.h"

int main(int argc, char** argv) {
  using namespace velmor::sandbox;
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = parse_options(args);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    std::cerr << "velmor-sandbox: " << *error << "\n" << usage();
    return 2;
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    std::cout << usage();
    return 0;
  }

  // Signals are taken by one waiting thread, so every other thread runs with them blocked and no
  // handler has to be async-signal-safe. A vanished client must not kill the process.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  try {
    App app(options);
    const int port = app.bind();
    std::thread waiter([&app, stop_signals] {
      int sig = 0;
      sigwait(&stop_signals, &sig);
      app.stop();
    });
    waiter.detach();
    if (options.demoPasswordGiven) {
      std::cout << "velmor-sandbox: demo sign-in company demo, user admin, password from "
                   "--demo-password\n";
    } else {
      std::cout << "velmor-sandbox: demo sign-in company demo, user admin, password "
                << options.demoPassword << " (default; change with --demo-password)\n";
    }
    std::cout << "velmor-sandbox ready at " << app.base_url() << " (port " << port << ")"
              << std::endl;
    const bool ok = app.run();
    std::cout << "velmor-sandbox stopped" << std::endl;
    return ok || app.stopping ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "velmor-sandbox: " << e.what() << "\n";
    return 1;
  }
}
