#pragma once

#include "platform/object/Containers.h"

#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace Vesk {

/// The MD5 digest of data that arrives in pieces.
class Md5 {
public:
    Md5();

    void Add(ByteView bytes);
    /// 32 hexadecimal digits in lower case. Nothing can be added afterwards.
    std::string Finish();

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> _context;
};

} // namespace Vesk
