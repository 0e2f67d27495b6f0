// The settings store as a text file of "Name=value" lines. Names compare without
// regard to case, as registry value names do. Blank lines, '#' comments and lines
// that are not "Name=value" are kept as they stand when the file is rewritten.
#include "../os.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {
namespace {

struct Line {
    std::string text;  // the line as read (or as written)
    size_t equals = 0; // position of '='; 0 when the line holds no setting
    bool isSetting() const { return equals != 0; }
    std::string name() const { return text.substr(0, equals); }
    std::string value() const { return text.substr(equals + 1); }
};

void makeParentFolders(const std::string &path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0755); // existing folders fail harmlessly
}

bool parseInt(const std::string &text, int32_t &value) {
    if (text.empty()) return false;
    errno = 0;
    char *end = nullptr;
    // Decimal, or hexadecimal with 0x; a leading zero does not mean octal.
    const char *digits = text.c_str();
    while (*digits == ' ' || *digits == '\t') ++digits;
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    long long parsed = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    while (*end == ' ' || *end == '\t' || *end == '\r') ++end;
    if (errno || *end || end == text.c_str()) return false;
    // Registry DWORDs are unsigned 32-bit; the settings read them as signed.
    if (parsed < INT32_MIN || parsed > int64_t(UINT32_MAX)) return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(parsed));
    return true;
}

class FileStore final : public SettingsStore {
  public:
    explicit FileStore(std::string path) : path_(std::move(path)) {
        std::ifstream in(path_);
        if (!in) {
            makeParentFolders(path_);
            std::ofstream create(path_, std::ios::app);
            return;
        }
        int number = 0;
        for (std::string text; std::getline(in, text);) {
            ++number;
            if (!text.empty() && text.back() == '\r') text.pop_back();
            Line line{text, text.find('=')};
            if (line.equals == std::string::npos) line.equals = 0;
            bool comment = text.empty() || text[0] == '#' || text[0] == ';';
            if (!comment && !line.isSetting())
                std::fprintf(stderr, "WARNING: %s:%d: not a Name=value line, ignored\n",
                             path_.c_str(), number);
            lines_.push_back(std::move(line));
        }
    }

    SettingStatus readInt(const char *name, int32_t &value) const override {
        const Line *line = find(name);
        if (!line) return SettingStatus::missing;
        return parseInt(line->value(), value) ? SettingStatus::ok : SettingStatus::wrongType;
    }

    SettingStatus readString(const char *name, std::string &value) const override {
        const Line *line = find(name);
        if (!line) return SettingStatus::missing;
        value = line->value();
        return SettingStatus::ok;
    }

    bool writeInt(const char *name, int32_t value) override {
        return writeString(name, std::to_string(value));
    }

    bool writeString(const char *name, const std::string &value) override {
        if (!*name || value.find('\n') != std::string::npos) return false;
        Line updated{std::string(name) + "=" + value, std::strlen(name)};
        if (Line *line = find(name))
            *line = updated;
        else
            lines_.push_back(updated);
        return save();
    }

    bool remove(const char *name) override {
        Line *line = find(name);
        if (!line) return true;
        lines_.erase(lines_.begin() + (line - lines_.data()));
        return save();
    }

    void names(void (*visit)(const char *, void *), void *user) const override {
        for (const Line &line : lines_)
            if (line.isSetting()) visit(line.name().c_str(), user);
    }

    const std::string &location() const override { return path_; }

  private:
    Line *find(const char *name) {
        return const_cast<Line *>(static_cast<const FileStore *>(this)->find(name));
    }
    const Line *find(const char *name) const {
        size_t length = std::strlen(name);
        for (const Line &line : lines_)
            if (line.equals == length && strncasecmp(line.text.c_str(), name, length) == 0)
                return &line;
        return nullptr;
    }

    // Writes a new file beside the old one and renames it over, so that a crash
    // leaves either the old settings or the new ones, never half a file.
    bool save() const {
        std::string temp = path_ + ".new";
        {
            std::ofstream out(temp, std::ios::trunc);
            for (const Line &line : lines_) out << line.text << '\n';
            if (!out.flush()) return false;
        }
        return std::rename(temp.c_str(), path_.c_str()) == 0;
    }

    std::string path_;
    std::vector<Line> lines_;
};

} // namespace

SettingsStore *SettingsStore::open(const std::string &location) {
    return new FileStore(location.empty() ? defaultSettingsLocation() : location);
}

} // namespace platform
