/*
 * Wraps the system's dynamic loader: Load opens a library and fixes the prefix of its ordinal
 * table, and Symbol and Ordinal then look addresses up in it. Ordinal goes through Symbol twice,
 * for the table and for its length. Addresses handed out are good only until Unload, a new Load or
 * the destructor closes the library.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {
namespace {

std::string PrefixFromFile(const std::string& file) {
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (name.rfind("lib", 0) == 0) {
        name.erase(0, 3);
    }
    return name.substr(0, name.find('.'));
}

std::string DlError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

}  // namespace

SharedLibrary::~SharedLibrary() {
    Unload();
}

bool SharedLibrary::Load(const std::string& file, std::string ordinalPrefix, std::string* error) {
    Unload();
    if (file.empty()) {
        *error = "no library named";
        return false;
    }
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        *error = DlError();
        return false;
    }
    ordinalPrefix_ = ordinalPrefix.empty() ? PrefixFromFile(file) : std::move(ordinalPrefix);
    return true;
}

void SharedLibrary::Unload() {
    if (handle_) {
        dlclose(handle_);
        handle_ = nullptr;
    }
}

void* SharedLibrary::Symbol(const char* name, std::string* error) const {
    if (!handle_ || !name) {
        return nullptr;
    }
    // Drops an older error text, so that what DlError reads after dlsym belongs to this lookup.
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address && error) {
        *error = DlError();
    }
    return address;
}

void* SharedLibrary::Ordinal(int number, std::string* error) const {
    const auto* table =
        static_cast<const void* const*>(Symbol((ordinalPrefix_ + "_ordinals").c_str(), error));
    const auto* count =
        static_cast<const int*>(Symbol((ordinalPrefix_ + "_ordinal_count").c_str(), error));
    if (!table || !count) {
        return nullptr;
    }
    // Ordinal 1 is table[0]; 0, a number past the count and a null slot all end as not found.
    void* address =
        number >= 1 && number <= *count ? const_cast<void*>(table[number - 1]) : nullptr;
    if (!address && error) {
        *error = "ordinal " + std::to_string(number) + " not found";
    }
    return address;
}

}  // namespace platform
