// Decoding of the names Linux hands out in the mount table and in
// /dev/disk/by-label. Input comes from the system, so every byte sequence is
// accepted; nothing here reads past the string it is given.
#include "host/linux/host.h"

#include <vector>

namespace host {

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool is_octal(char c)
{
    return c >= '0' && c <= '7';
}

std::vector<std::string> split_spaces(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos)
            end = line.size();
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool parse_unsigned(const std::string& text, unsigned* out)
{
    if (text.empty() || text.size() > 9)
        return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    *out = value;
    return true;
}

}  // namespace

std::string decode_mountinfo_field(const std::string& field)
{
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // The kernel writes three octal digits; the first is at most 3.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            is_octal(field[i + 2]) && is_octal(field[i + 3])) {
            int v = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out += static_cast<char>(v);
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string decode_label_name(const std::string& name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            int hi = hex_value(name[i + 2]);
            int lo = hex_value(name[i + 3]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    return out;
}

bool parse_mountinfo_line(const std::string& line, MountEntry* out)
{
    // ID PARENT MAJ:MIN ROOT MOUNT-POINT OPTIONS [OPTIONAL...] - FSTYPE SOURCE SUPER-OPTIONS
    std::vector<std::string> f = split_spaces(line);
    size_t sep = 6;
    while (sep < f.size() && f[sep] != "-")
        ++sep;
    if (sep >= f.size() || f.size() < sep + 3)
        return false;

    unsigned id = 0;
    unsigned parent = 0;
    if (!parse_unsigned(f[0], &id) || !parse_unsigned(f[1], &parent))
        return false;
    size_t colon = f[2].find(':');
    if (colon == std::string::npos)
        return false;
    MountEntry e;
    if (!parse_unsigned(f[2].substr(0, colon), &e.major) || !parse_unsigned(f[2].substr(colon + 1), &e.minor))
        return false;
    if (f[3].empty() || f[4].empty() || f[sep + 1].empty())
        return false;
    e.root = decode_mountinfo_field(f[3]);
    e.mount_point = decode_mountinfo_field(f[4]);
    e.fstype = decode_mountinfo_field(f[sep + 1]);
    e.source = decode_mountinfo_field(f[sep + 2]);
    *out = e;
    return true;
}

}  // namespace host
