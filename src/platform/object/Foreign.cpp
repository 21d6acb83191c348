/*
 * A script table implements an interface through a proxy object, which lists itself in its table
 * while it lives, so that a second request finds it again.
 */
#include "platform/object/Foreign.h"

#include "platform/object/Type.h"

namespace Vesk {

Ref<Object> Foreign::Implement(const Type& interface) {
    for (ForeignProxy* proxy : _proxies)
        if (interface.isImplementedBy(*proxy))
            return proxy;
    return interface.implement(this);
}

ForeignProxy::ForeignProxy(Ref<Foreign> table) : table(std::move(table)) {
    this->table->_proxies.push_back(this);
}

ForeignProxy::~ForeignProxy() {
    std::erase(table->_proxies, this);
}

} // namespace Vesk
