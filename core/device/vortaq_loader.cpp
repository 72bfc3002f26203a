#include "vortaq_loader.h"

#include <dlfcn.h>

namespace device {
namespace {

// dlmopen into the base namespace searches exactly as dlopen does, from this program's run
// path. Sanitizer runtimes wrap dlopen, which makes their own library the caller and loses the
// run path; they leave dlmopen alone.
void *openLibrary(const std::string &name)
{
    return dlmopen(LM_ID_BASE, name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

template <class F> bool bind(void *module, std::string_view name, F &target)
{
    target = reinterpret_cast<F>(dlsym(module, std::string(name).c_str()));
    return target != nullptr;
}

// The first call the module lacks, or empty when it has all nine.
std::string bindAll(void *module, VortaqCalls &calls)
{
    std::string missing;
    auto one = [&](Call call, auto &target) {
        if (missing.empty() && !bind(module, nameOf(call), target))
            missing = nameOf(call);
    };
#define VORTAQ_BIND(call, exported) one(Call::call, calls.call);
    VORTAQ_CALLS(VORTAQ_BIND)
#undef VORTAQ_BIND
    return missing;
}

bool isBareName(const std::string &name)
{
    return name.find('/') == std::string::npos;
}

} // namespace

VortaqLoad loadVortaq(const std::string &name)
{
    VortaqLoad load;
    if (name.empty()) {
        load.loaderError = "no device library was named";
        return load;
    }
    std::shared_ptr<void> module(openLibrary(name), [](void *m) {
        if (m)
            dlclose(m);
    });
    if (!module) {
        const char *error = dlerror();
        load.loaderError = error ? error : name + ": cannot be loaded";
    } else {
        load.file = loadedFile(module.get());
    }
    if (isBareName(name))
        load.passedOver = passedOver(librarySearchPath(), name, load.file);
    if (!module)
        return load;
    VortaqCalls calls;
    load.missingCall = bindAll(module.get(), calls);
    if (load.missingCall.empty())
        load.library = std::make_unique<VortaqLibrary>(std::move(module), calls);
    return load;
}

} // namespace device
