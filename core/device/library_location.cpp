/*
 * Asks the dynamic loader where it looks and which file it took, then reads ELF headers to explain
 * the files it left. The folders from librarySearchPath and the file from loadedFile are meant for
 * passedOver, which walks the first up to the second and puts each file on the way to
 * whyNotLoadable. File system errors come back as error codes, so a missing or unreadable file
 * becomes an answer, not an exception.
 */
#include "library_location.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

namespace device {
namespace {

namespace fs = std::filesystem;

// The identifying part of an ELF header: class, byte order, machine.
struct ElfIdentity {
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    std::uint16_t machine = 0;
    bool operator==(const ElfIdentity &) const = default;
};

std::optional<ElfIdentity> readIdentity(const std::string &file)
{
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, EI_NIDENT + 4> head{}; // e_ident, e_type, e_machine
    // A file shorter than these 20 bytes fails the read and counts as no ELF file.
    if (!in.read(reinterpret_cast<char *>(head.data()), head.size()))
        return std::nullopt;
    if (std::memcmp(head.data(), ELFMAG, SELFMAG) != 0)
        return std::nullopt;
    ElfIdentity id{head[EI_CLASS], head[EI_DATA], 0};
    const unsigned char lo = head[EI_NIDENT + 2], hi = head[EI_NIDENT + 3];
    // The two bytes are in the file's own order, not this machine's: x86-64 (62) is stored as 3E
    // 00 in a little-endian file, S/390 (22) as 00 16 in a big-endian one.
    id.machine =
        id.byteOrder == ELFDATA2MSB ? std::uint16_t(lo << 8 | hi) : std::uint16_t(hi << 8 | lo);
    return id;
}

ElfIdentity ownIdentity()
{
    ElfIdentity id;
    id.elfClass = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    id.byteOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    // Class and byte order are known at compile time; the machine number is read from the running
    // executable, and stays 0 if that cannot be read.
    id.machine = readIdentity("/proc/self/exe").value_or(ElfIdentity{}).machine;
    return id;
}

std::string machineName(std::uint16_t machine)
{
    switch (machine) {
    case EM_386:
        return "i386";
    case EM_X86_64:
        return "x86-64";
    case EM_ARM:
        return "ARM";
    case EM_AARCH64:
        return "ARM64";
    case EM_RISCV:
        return "RISC-V";
    case EM_PPC64:
        return "PowerPC64";
    case EM_S390:
        return "S/390";
    default:
        return "machine " + std::to_string(machine);
    }
}

std::string describe(const ElfIdentity &id)
{
    const char *bits = id.elfClass == ELFCLASS32   ? "32-bit"
                       : id.elfClass == ELFCLASS64 ? "64-bit"
                                                   : "?-bit";
    const char *order = id.byteOrder == ELFDATA2MSB ? ", big-endian" : "";
    return std::string(bits) + " " + machineName(id.machine) + order;
}

bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    // An empty `b` matches nothing. Comparing the files rather than the spelling lets a link match
    // its resolved target; an error counts as different.
    return !b.empty() && fs::equivalent(a, b, error);
}

} // namespace

std::string loadedFile(void *handle)
{
    link_map *map = nullptr;
    if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    std::error_code error;
    const fs::path canonical = fs::canonical(map->l_name, error);
    // When the path cannot be resolved, the loader's own spelling is still returned.
    return error ? std::string(map->l_name) : canonical.string();
}

std::vector<std::string> librarySearchPath()
{
    std::vector<std::string> out;
    // A null name gives the handle of the main program, so the folders are those searched on its
    // behalf.
    const std::unique_ptr<void, int (*)(void *)> self(dlopen(nullptr, RTLD_LAZY), dlclose);
    Dl_serinfo size{};
    if (!self || dlinfo(self.get(), RTLD_DI_SERINFOSIZE, &size) != 0 || size.dls_size == 0)
        return out;
    // The loader fills a block of the size it asked for: the header, the entries, the names.
    std::vector<std::max_align_t> storage(size.dls_size / sizeof(std::max_align_t) + 1);
    // The units keep the block aligned for the header, and the extra one covers the remainder of
    // the division. The size and count from the first query must be copied in before the second,
    // which relies on them.
    auto *info = reinterpret_cast<Dl_serinfo *>(storage.data());
    *info = size;
    if (dlinfo(self.get(), RTLD_DI_SERINFO, info) != 0)
        return out;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        out.emplace_back(info->dls_serpath[i].dls_name);
    return out;
}

std::vector<PassedOver> passedOver(const std::vector<std::string> &searchPath,
                                   std::string_view fileName, const std::string &inUse)
{
    std::vector<PassedOver> out;
    for (const std::string &folder : searchPath) {
        // An empty entry of LD_LIBRARY_PATH is the working folder.
        const fs::path candidate = fs::path(folder.empty() ? "." : folder) / fileName;
        std::error_code error;
        if (!fs::exists(candidate, error))
            continue;
        // The search ended at this file, so later folders were never reached: with copies in /a,
        // /b and /c and the one in /b in use, only /a is reported.
        if (sameFile(candidate.string(), inUse))
            break;
        std::string reason = whyNotLoadable(candidate.string());
        // A matching header does not prove that a file loads, hence the general reason when none
        // was found.
        out.push_back({candidate.string(), reason.empty() ? "it could not be loaded" : reason});
    }
    return out;
}

std::string whyNotLoadable(const std::string &file)
{
    std::error_code error;
    // Tested first, so that a folder of that name gets its own reason.
    if (!fs::is_regular_file(file, error))
        return "not a regular file";
    const std::optional<ElfIdentity> id = readIdentity(file);
    if (!id)
        return "not an ELF shared object, or not readable";
    const ElfIdentity own = ownIdentity();
    if (*id != own)
        return "built for " + describe(*id) + ", this program is " + describe(own);
    return {};
}

} // namespace device
