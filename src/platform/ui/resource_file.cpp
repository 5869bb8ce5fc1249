// Reading and merging resource files.
#include "platform/ui/resource_file.h"

#include "platform/sys/utility.h"
#include "platform/ui/userint.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <functional>
#include <QJsonDocument>
#include <iostream>
#include <map>
#include <mutex>

namespace zrn::ui {

// Searches linearly by id and returns the first match, or null. ParseResourceFragment uses it to
// refuse a panel id already taken by an earlier panel or fragment.
const PanelDef* ResourceFile::panel(int id) const {
    for (const auto& p : panels)
        if (p.id == id) return &p;
    return nullptr;
}

const MenuBarDef* ResourceFile::menuBar(int id) const {
    for (const auto& m : menuBars)
        if (m.id == id) return &m;
    return nullptr;
}

// Names match exactly, case included, because QString ordering is case-sensitive. An unknown or
// empty name gives 0, which ParseResourceFragment refuses.
int ControlKindFromName(const QString& k) {
    static const std::map<QString, int> kinds = {
        {"command", CTRL_COMMAND_BUTTON},
        {"toggle", CTRL_TOGGLE_BUTTON},
        {"binary", CTRL_BINARY_SWITCH},
        {"numeric", CTRL_NUMERIC},
        {"ring", CTRL_RING},
        {"pictureRing", CTRL_PICTURE_RING},
        {"listbox", CTRL_LIST_BOX},
        {"string", CTRL_STRING},
        {"textbox", CTRL_TEXT_BOX},
        {"textmsg", CTRL_TEXT_MSG},
        {"led", CTRL_LED},
        {"slide", CTRL_SLIDE},
        {"timer", CTRL_TIMER},
        {"picture", CTRL_PICTURE},
        {"graph", CTRL_GRAPH},
        {"marker", CTRL_MARKER},
        {"scrollbar", CTRL_SCROLL_BAR},
        {"decoration", CTRL_DECORATION},
        {"knob", CTRL_RING_KNOB},
    };
    auto it = kinds.find(k);
    return it == kinds.end() ? 0 : it->second;
}

// Only these two names are known, in any case. Anything else gives 0, which callers treat as
// unknown.
int ShortcutKeyFromName(const QString& name) {
    if (name.compare("Esc", Qt::CaseInsensitive) == 0) return VAL_ESC_VKEY;
    if (name.compare("Enter", Qt::CaseInsensitive) == 0) return VAL_ENTER_VKEY;
    return 0;
}

// Takes one name or an array of names. Undefined or null gives no keys and leaves *known true. Any
// entry that is not a known name string sets *known false, but the known keys are still returned:
// ["Esc", "F1"] gives {VAL_ESC_VKEY} and false.
std::vector<int> ShortcutKeysOf(const QJsonValue& value, bool* known) {
    std::vector<int> keys;
    bool ok = true;
    auto add = [&](const QJsonValue& v) {
        const int key = v.isString() ? ShortcutKeyFromName(v.toString()) : 0;
        if (key == 0) ok = false;
        else keys.push_back(key);
    };
    if (value.isArray()) {
        for (const auto& v : value.toArray()) add(v);
    } else if (!value.isUndefined() && !value.isNull()) {
        add(value);
    }
    if (known) *known = ok;
    return keys;
}

// A whole JSON number is taken as it is. A string is read as hexadecimal after an optional '#' or
// '0x', so "#FF0000" gives 16711680. A string that does not parse, or any other type, gives the
// fallback.
int ColourFromJson(const QJsonValue& v, int fallback) {
    if (v.isDouble()) return v.toInt();
    if (v.isString()) {
        QString s = v.toString().trimmed();
        if (s.startsWith('#')) s = s.mid(1);
        else if (s.startsWith("0x", Qt::CaseInsensitive)) s = s.mid(2);
        bool ok = false;
        int c = s.toInt(&ok, 16);
        if (ok) return c;
    }
    return fallback;
}

// A null or empty name gives empty, and an absolute path is returned only when it exists. A
// relative name is tried in the listed folders in order, and the first existing match wins.
// Without a QCoreApplication, only $ZRN_RESOURCE_DIR is searched.
QString ResolveResourcePath(const char* name) {
    if (!name || !*name) return {};
    QString n = QString::fromUtf8(name);
    if (QDir::isAbsolutePath(n)) return QFileInfo::exists(n) ? n : QString();
    QStringList dirs;
    if (QCoreApplication::instance()) {
        QString app = QCoreApplication::applicationDirPath();
        dirs << app;
        dirs << QDir(app).absoluteFilePath("..");  // test programs sit one folder below the resources
        QString program = QCoreApplication::applicationName();
        dirs << QDir(app).absoluteFilePath("../share/" + program);
        dirs << QDir(app).absoluteFilePath("../share/Calvendor_VX");
    }
    if (const char* env = getenv("ZRN_RESOURCE_DIR"); env && *env) dirs << QString::fromUtf8(env);
    for (const auto& d : dirs) {
        QString p = QDir(d).absoluteFilePath(n);
        if (QFileInfo::exists(p)) return p;
    }
    return {};
}

namespace {

// Fills both outputs and returns false, so a parser can end with `return fail(...)`.
bool fail(int* status, std::string* error, int code, const QString& msg) {
    *status = code;
    *error = msg.toStdString();
    return false;
}

// One JSON key and the inclusive range its number is held to.
struct GeometryRange {
    const char* key;
    int low;
    int high;
    bool screen;  // a place or a size on the screen: beyond any screen the file is refused
};

// Where a panel or a control may stand and how large it may be, in pixels: a place or a
// size beyond what any screen shows is damage, and the file is refused; a negative size
// or a fraction is held to the range.
const GeometryRange kPanelGeometry[] = {
    {"top", -kResourceCoordinateMax, kResourceCoordinateMax, true},
    {"left", -kResourceCoordinateMax, kResourceCoordinateMax, true},
    {"width", 0, kResourceCoordinateMax, true},
    {"height", 0, kResourceCoordinateMax, true},
};
// Keys whose `screen` is false are never refused, only held: xdivisions 500 becomes 100.
const GeometryRange kControlGeometry[] = {
    {"top", -kResourceCoordinateMax, kResourceCoordinateMax, true},
    {"left", -kResourceCoordinateMax, kResourceCoordinateMax, true},
    {"width", 0, kResourceCoordinateMax, true},
    {"height", 0, kResourceCoordinateMax, true},
    // A graph's plot area margins and divisions, a text's point size.
    {"plotLeft", 0, kResourceCoordinateMax, true},
    {"plotTop", 0, kResourceCoordinateMax, true},
    {"plotRight", 0, kResourceCoordinateMax, true},
    {"plotBottom", 0, kResourceCoordinateMax, true},
    {"xdivisions", 1, 100, false},
    {"ydivisions", 1, 100, false},
    {"pointSize", 0, 200, false},
};

// Holds each number of `o` to its range; gives the key of a place or size beyond any
// screen (or a number that is none, such as 1e308 read as infinite), empty when none is.
template <size_t N>
QString HoldGeometry(QJsonObject& o, const GeometryRange (&ranges)[N]) {
    for (const GeometryRange& r : ranges) {
        const QJsonValue v = o.value(QLatin1String(r.key));
        // A key that is absent or not a number is left as it is.
        if (!v.isDouble()) continue;
        const double d = v.toDouble();
        const bool beyond = !std::isfinite(d) || std::fabs(d) > double(kResourceCoordinateMax);
        if (r.screen && beyond)
            return QString("%1 %2").arg(QLatin1String(r.key), QString::number(d, 'g', QLocale::FloatingPointShortest));
        // A number that is not finite, under a non-screen key, is removed from the object.
        if (!std::isfinite(d)) {
            o.remove(QLatin1String(r.key));
            continue;
        }
        // The value is truncated toward zero, then clamped, and rewritten only when that changed
        // it. Width 12.7 becomes 12, width -3 becomes 0, and pointSize 300 becomes 200.
        const double held = std::clamp(std::trunc(d), double(r.low), double(r.high));
        if (held != d) o.insert(QLatin1String(r.key), int(held));
    }
    return {};
}

}  // namespace

// Appends the fragment's panels and menu bars to `out`, checking ids against all earlier
// fragments. On the first fault it fills status and error and returns false. Panels and menu bars
// that passed before the fault stay in `out`.
bool ParseResourceFragment(const QByteArray& bytes, const QString& path, ResourceFile& out, int* status,
                           std::string* error) {
    QJsonParseError pe{};
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    // Malformed JSON, or a top level that is not an object, is refused with the parser's message
    // and byte offset.
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return fail(status, error, UIEResourceFile,
                    QString("%1: %2 at offset %3").arg(path, pe.errorString()).arg(pe.offset));
    QJsonObject root = doc.object();
    // A missing "panels" or "menubars" key reads as an empty array, so a fragment may hold only
    // one of them.
    for (const auto& pv : root.value("panels").toArray()) {
        QJsonObject po = pv.toObject();
        PanelDef pd;
        pd.id = po.value("id").toInt(0);
        // toInt gives 0 for a missing id or one that is not a whole number, so both are refused
        // here.
        if (pd.id <= 0) return fail(status, error, UIEResourceFile, path + ": a panel without a positive id");
        if (out.panel(pd.id))
            return fail(status, error, UIEResourceFile, QString("%1: panel %2 defined twice").arg(path).arg(pd.id));
        pd.source = path.toStdString();
        if (const QString beyond = HoldGeometry(po, kPanelGeometry); !beyond.isEmpty())
            return fail(status, error, UIEResourceFile,
                        QString("%1: panel %2: %3 is beyond what a screen shows").arg(path).arg(pd.id).arg(beyond));
        // The panel object is kept as held here, with its "controls" array as read. Each held
        // control object is kept in its own cd.json.
        pd.json = po;
        for (const auto& cv : po.value("controls").toArray()) {
            QJsonObject co = cv.toObject();
            ControlDef cd;
            cd.id = co.value("id").toInt(0);
            // Geometry is checked before id and kind, so a control wrong in both is reported for
            // its geometry.
            if (const QString beyond = HoldGeometry(co, kControlGeometry); !beyond.isEmpty())
                return fail(status, error, UIEResourceFile,
                            QString("%1: panel %2: control %3: %4 is beyond what a screen shows")
                                .arg(path)
                                .arg(pd.id)
                                .arg(cd.id)
                                .arg(beyond));
            cd.kind = ControlKindFromName(co.value("kind").toString());
            if (cd.id <= 0 || cd.kind == 0)
                return fail(status, error, UIEResourceFile,
                            QString("%1: panel %2: control with id %3 and kind '%4' is not valid")
                                .arg(path)
                                .arg(pd.id)
                                .arg(cd.id)
                                .arg(co.value("kind").toString()));
            bool shortcutKnown = true;
            // The keys are discarded. Only whether every shortcut name is known matters here.
            ShortcutKeysOf(co.value("shortcut"), &shortcutKnown);
            if (!shortcutKnown)
                return fail(status, error, UIEResourceFile,
                            QString("%1: panel %2: control %3: shortcut '%4' is not a key this toolkit knows")
                                .arg(path)
                                .arg(pd.id)
                                .arg(cd.id)
                                .arg(QString::fromUtf8(QJsonDocument(QJsonArray{co.value("shortcut")}).toJson(QJsonDocument::Compact))));
            // Control ids need only be unique within their panel; the same id may appear in
            // different panels.
            for (const auto& other : pd.controls)
                if (other.id == cd.id)
                    return fail(status, error, UIEResourceFile,
                                QString("%1: panel %2: control %3 defined twice").arg(path).arg(pd.id).arg(cd.id));
            cd.json = co;
            pd.controls.push_back(std::move(cd));
        }
        out.panels.push_back(std::move(pd));
    }
    for (const auto& mv : root.value("menubars").toArray()) {
        QJsonObject mo = mv.toObject();
        MenuBarDef mb;
        mb.id = mo.value("id").toInt(0);
        if (mb.id <= 0 || out.menuBar(mb.id))
            return fail(status, error, UIEResourceFile,
                        QString("%1: menu bar id %2 missing or defined twice").arg(path).arg(mb.id));
        for (const auto& menuV : mo.value("menus").toArray()) {
            QJsonObject m = menuV.toObject();
            MenuDef md;
            md.id = m.value("id").toInt(0);
            md.name = m.value("name").toString().toStdString();
            md.callback = m.value("callback").toString().toStdString();
            md.dimmed = m.value("dimmed").toBool(false);
            // Items in order; an item holding "items" is a submenu of them.
            std::function<bool(const QJsonArray&, const std::string&, std::vector<MenuItemDef>*, int)> readItems =
                [&](const QJsonArray& list, const std::string& callback, std::vector<MenuItemDef>* into, int depth) {
                    for (const auto& iv : list) {
                        QJsonObject io = iv.toObject();
                        MenuItemDef it;
                        it.separator = io.value("separator").toBool(false);
                        it.id = io.value("id").toInt(0);
                        // Only a separator may go without a positive id.
                        if (!it.separator && it.id <= 0) return false;
                        it.name = io.value("name").toString().toStdString();
                        it.callback = io.value("callback").toString(QString::fromStdString(callback)).toStdString();
                        it.shortcut = io.value("shortcut").toString().toStdString();
                        it.checked = io.value("checked").toBool(false);
                        it.dimmed = io.value("dimmed").toBool(false);
                        if (io.contains("items")) {
                            if (depth > 4 || !readItems(io.value("items").toArray(), it.callback, &it.items, depth + 1))
                                return false;
                            // The callback is cleared only after the recursion, so the submenu's
                            // items have already inherited it.
                            it.callback.clear();  // a submenu opens; its items act
                        }
                        into->push_back(std::move(it));
                    }
                    return true;
                };
            if (!readItems(m.value("items").toArray(), md.callback, &md.items, 0))
                return fail(status, error, UIEResourceFile,
                            QString("%1: menu item without id in menu bar %2").arg(path).arg(mb.id));
            mb.menus.push_back(std::move(md));
        }
        out.menuBars.push_back(std::move(mb));
    }
    return true;
}

namespace {

// Read as the programs' other files are: a regular file only (a device, a named
// pipe or a folder in its place is refused without waiting on it), and no more
// than a fragment can hold.
bool readFragment(const QString& path, ResourceFile& out, int* status, std::string* error) {
    std::string bytes;
    // At most one byte past the limit is read, so oversize shows: a file of exactly
    // kResourceFragmentMax bytes passes, and one byte more is refused.
    if (ReadRegularFile(path.toLocal8Bit().constData(), kResourceFragmentMax + 1, &bytes) != 0)
        return fail(status, error, UIEFileNotFound, "cannot read " + path + " (no regular file)");
    if (bytes.size() > kResourceFragmentMax)
        return fail(status, error, UIEResourceFile,
                    QString("%1: larger than %2 bytes").arg(path).arg(qulonglong(kResourceFragmentMax)));
    return ParseResourceFragment(QByteArray(bytes.data(), qsizetype(bytes.size())), path, out, status, error);
}

// The fragments of a resource folder, in name order: every entry named *.json but a hidden
// one. A folder, a named pipe or a device of that name is one too, which readFragment
// refuses: a fragment that cannot be read is never passed over.
QFileInfoList fragmentsOf(const QString& folder) {
    // Name order fixes which of two fragments with the same id is reported: the later one in that
    // order.
    return QDir(folder).entryInfoList({"*.json"}, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
}

// The newest modification time seen when the file was parsed, and the shared parse.
struct CacheEntry {
    QDateTime stamp;
    std::shared_ptr<const ResourceFile> file;
};

QDateTime newestStamp(const QString& path) {
    QFileInfo fi(path);
    QDateTime t = fi.lastModified();
    // For a folder, this also takes each fragment's time. Adding or removing an entry changes the
    // folder's own time, and editing a fragment changes that fragment's time.
    if (fi.isDir())
        for (const auto& e : fragmentsOf(path)) t = std::max(t, e.lastModified());
    return t;
}

}  // namespace

// Results are cached by resolved path, so callers share one immutable parse until the stamp
// changes. Every fragment of a folder merges into one ResourceFile, so ids must be unique across
// the whole folder.
std::shared_ptr<const ResourceFile> ReadResourceFile(const char* name, int* status, std::string* error) {
    static std::mutex mx;
    static std::map<QString, CacheEntry> cache;
    *status = 0;
    QString path = ResolveResourcePath(name);
    if (path.isEmpty()) {
        *status = UIEFileNotFound;
        *error = std::string("resource file not found: ") + (name ? name : "");
        return nullptr;
    }
    // The stamp is taken before reading. A change made during the read gives a different stamp at
    // the next call, which then reads again.
    QDateTime stamp = newestStamp(path);
    // Parsing runs under the lock, so two threads asking for the same changed file parse it once,
    // and the second finds the cache.
    std::lock_guard lock(mx);
    auto it = cache.find(path);
    // Any difference, even an older time, counts as a change.
    if (it != cache.end() && it->second.stamp == stamp) return it->second.file;
    auto rf = std::make_shared<ResourceFile>();
    rf->path = path.toStdString();
    if (QFileInfo(path).isDir()) {
        const auto parts = fragmentsOf(path);
        if (parts.isEmpty()) {
            *status = UIEResourceFile;
            *error = "resource folder holds no *.json fragment: " + path.toStdString();
            return nullptr;
        }
        for (const auto& part : parts)
            if (!readFragment(part.absoluteFilePath(), *rf, status, error)) return nullptr;
    } else if (!readFragment(path, *rf, status, error)) {
        return nullptr;
    }
    // Only a complete success replaces the cached entry.
    cache[path] = {stamp, rf};
    return rf;
}

namespace {
// Per thread: each thread sees only the load error it recorded last.
thread_local std::string tLoadError;
}  // namespace

std::string GetLoadError() {
    return tLoadError;
}

// Clears only the calling thread's recorded error.
void ForgetLoadError() {
    tLoadError.clear();
}

// Records `why` for this thread, prints it on the error output after the loader's name, and
// returns `status`, so a loader can end with `return LoadFailed(...)`.
int LoadFailed(const char* loader, int status, const std::string& why) {
    tLoadError = why;
    std::cerr << loader << ": " << why << "\n";
    return status;
}

}  // namespace zrn::ui
