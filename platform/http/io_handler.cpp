/*
 * Handlers add themselves to their owning client's list when built, and take themselves out of it
 * and off the client's current handler when destroyed.
 */
#include <algorithm>

#include "platform/http/http_client_impl.h"

namespace platform {

IOHandler::IOHandler(HttpClient* owner) : owner_(owner) {
  if (owner_ != nullptr) owner_->impl_->owned.push_back(this);
}

IOHandler::~IOHandler() {
  if (owner_ == nullptr) return;
  auto& impl = *owner_->impl_;
  impl.owned.erase(std::remove(impl.owned.begin(), impl.owned.end(), this), impl.owned.end());
  if (impl.handler == this) impl.handler = nullptr;
}

}  // namespace platform
