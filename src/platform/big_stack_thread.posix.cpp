/*
 * Runs a callable on a pthread created with a requested stack size and blocks until it finishes,
 * so the caller sees the work as a plain synchronous call.
 */
#include <pthread.h>

#include "platform/big_stack_thread.h"

namespace velmor::platform {

bool run_on_thread_with_stack(std::size_t stack_bytes, const std::function<void()>& work) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool ok = pthread_attr_setstacksize(&attributes, stack_bytes) == 0;
  pthread_t thread;
  ok = ok && pthread_create(
                 &thread, &attributes,
                 [](void* arg) -> void* {
                   (*static_cast<const std::function<void()>*>(arg))();
                   return nullptr;
                 },
                 const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attributes);
  if (!ok) return false;
  // Joining before returning keeps `work` alive for the whole run of the thread, since only its
  // address was passed to it.
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace velmor::platform
