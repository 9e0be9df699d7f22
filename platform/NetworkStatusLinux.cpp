/*
 * Walks the system's list of interface addresses until one qualifies; a list that cannot be
 * obtained counts as not connected.
 */
#include "platform/NetworkStatusLinux.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace jox {

bool NetworkStatusLinux::Connected() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (const ifaddrs* i = list; i != nullptr && !up; i = i->ifa_next) {
    // An interface that has no address carries a null pointer here.
    if (i->ifa_addr == nullptr) continue;
    const int family = i->ifa_addr->sa_family;
    up = (family == AF_INET || family == AF_INET6) && (i->ifa_flags & IFF_UP) &&
         (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

}  // namespace jox
