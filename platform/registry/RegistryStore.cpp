/*
 * Keeps a tree of named keys and typed values in memory and saves it as one JSON file. Lookups and
 * changes work on m_top, while m_base holds the same tree as the file was last known, so the
 * difference between the two is what was changed here. A method that changes something edits m_top
 * and then calls persist, which rereads the file under a lock, merges that difference into it,
 * writes it and takes the result as both trees. An open Batch puts this off until it ends, and a
 * load error blocks it. Since a write replaces the whole tree, a Node pointer obtained before
 * persist must not be used after it.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/rtl/ReadOnlyFile.h"
#include "platform/rtl/UserFile.h"
#include "platform/rtl/UserFileLock.h"
#include "platform/shell/ShellFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <type_traits>

namespace reg {

// One key of the tree. The top node has no name of its own and its children are the hives, so the
// path "A\B" below a hive lies three levels under the top. A node owns its children through
// pointers, so a child keeps its address when siblings are added; a Value sits in the vector
// itself and may move when another is added.
struct RegistryStore::Node
{
    struct Value
    {
        QString name;
        uint32_t type = REG_NONE;
        QByteArray data;
    };
    QString name;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Node>> children;

    // Returns the first match in insertion order, or null; nothing in the structure itself
    // prevents two children of one name, and later ones are then hidden.
    Node *child(const QString &n) const
    {
        for (const auto &c : children)
            if (c->name.compare(n, Qt::CaseInsensitive) == 0)
                return c.get();
        return nullptr;
    }
    Value *value(const QString &n)
    {
        for (auto &v : values)
            if (v.name.compare(n, Qt::CaseInsensitive) == 0)
                return &v;
        return nullptr;
    }
};

namespace {

// These texts are the names of the hive nodes in the stored file, so changing one would leave the
// keys already saved under it out of reach.
QString hiveName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case HKEY_PERFORMANCE_DATA:
        return QStringLiteral("HKEY_PERFORMANCE_DATA");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    case HKEY_DYN_DATA:
        return QStringLiteral("HKEY_DYN_DATA");
    }
    // An empty name marks a handle that is no predefined root; isRoot relies on it.
    return QString();
}

// Skipping empty parts makes "\A\\B\" and "A\B" the same path, and gives an empty list for the
// hive itself.
QStringList segments(const QString &path)
{
    return path.split(u'\\', Qt::SkipEmptyParts);
}

// Writes a key as an object: "n" its name, "v" its values, "k" its subkeys, nested to the leaves.
// fromJson reads the same layout, so the two must change together.
QJsonObject toJson(const RegistryStore::Node &node)
{
    QJsonArray values;
    // Each value is an array of exactly name, type and data. The data goes through Base64 because
    // a JSON string cannot hold arbitrary bytes, and the type is widened so that numbers above
    // 0x7FFFFFFF stay positive.
    for (const auto &v : node.values)
        values.append(QJsonArray{v.name, static_cast<qint64>(v.type), QString::fromLatin1(v.data.toBase64())});
    QJsonArray keys;
    for (const auto &c : node.children)
        keys.append(toJson(*c));
    return QJsonObject{{QStringLiteral("n"), node.name}, {QStringLiteral("v"), values}, {QStringLiteral("k"), keys}};
}

// Counts the levels below a node: 0 for a key without subkeys, 2 for a key whose deepest line is
// A\B. importKey adds this to the depth of the place the subtree goes to.
int treeDepth(const RegistryStore::Node &node)
{
    int d = 0;
    for (const auto &c : node.children)
        d = std::max(d, 1 + treeDepth(*c));
    return d;
}

// Fills an empty node from its JSON form, recursing with the depth counted from 0 at the starting
// node. A missing "v" or "k" counts as an empty list, but a malformed entry fails the whole read.
// The node may be partly filled by then, so callers must throw it away on false.
bool fromJson(const QJsonObject &o, RegistryStore::Node &node, int depth)
{
    if (depth > kMaxKeyDepth)
        return false;
    node.name = o.value(QStringLiteral("n")).toString();
    for (const auto &vv : o.value(QStringLiteral("v")).toArray()) {
        const QJsonArray a = vv.toArray();
        if (a.size() != 3)
            return false;
        // The default of -1 turns a type that is not a number into one the range check refuses;
        // the check also keeps the cast to uint32_t within range.
        const double t = a.at(1).toDouble(-1);
        if (t < 0 || t > 0xFFFFFFFF)
            return false;
        const auto decoded =
            QByteArray::fromBase64Encoding(a.at(2).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        node.values.push_back({a.at(0).toString(), static_cast<uint32_t>(t), *decoded});
    }
    for (const auto &kv : o.value(QStringLiteral("k")).toArray()) {
        if (!kv.isObject())
            return false;
        auto child = std::make_unique<RegistryStore::Node>();
        if (!fromJson(kv.toObject(), *child, depth + 1))
            return false;
        node.children.push_back(std::move(child));
    }
    return true;
}

// Children are held by unique pointers, so a node cannot simply be copied. The deep copy shares no
// nodes with the original, which lets m_top be edited without touching m_base.
std::unique_ptr<RegistryStore::Node> clone(const RegistryStore::Node &node)
{
    auto copy = std::make_unique<RegistryStore::Node>();
    copy->name = node.name;
    copy->values = node.values;
    copy->children.reserve(node.children.size());
    for (const auto &c : node.children)
        copy->children.push_back(clone(*c));
    return copy;
}

// Names match without regard to case, as Node::child and Node::value match them.
QString nameId(const QString &name)
{
    return name.toCaseFolded();
}

// Of several entries of one name the first counts, as with Node::child and Node::value.
template <class T> void insertFirst(QHash<QString, T> &hash, const QString &id, std::type_identity_t<T> entry)
{
    if (!hash.contains(id))
        hash.insert(id, entry);
}

// Puts into `now` (the store as its file holds it now) what this writer changed from `base` (the
// store as it last knew the file; none for a key it made) to `top` (its own copy): values set or
// deleted, keys made or deleted. Everything else stays as `now` has it, another writer's keys and
// values included.
void mergeChanges(const RegistryStore::Node *base, const RegistryStore::Node &top, RegistryStore::Node &now)
{
    using Node = RegistryStore::Node;
    // Example: base has a=1 and b=2, top has a=5 and no b, and now has a=1, b=2 and c=3. a differs
    // from base and is written, b is gone from top and is deleted, and c is unknown to both and
    // stays, which gives a=5 and c=3.
    QHash<QString, const Node::Value *> baseValues;
    QHash<QString, const Node *> baseKeys;
    if (base) {
        for (const Node::Value &v : base->values)
            insertFirst(baseValues, nameId(v.name), &v);
        for (const auto &c : base->children)
            insertFirst(baseKeys, nameId(c->name), c.get());
    }
    // Positions are kept rather than pointers, because adding to now.values below may move its
    // elements.
    QHash<QString, size_t> nowValues;
    for (size_t i = 0; i < now.values.size(); ++i)
        insertFirst(nowValues, nameId(now.values[i].name), i);
    QSet<QString> topValues;
    for (const Node::Value &v : top.values) {
        const QString id = nameId(v.name);
        topValues.insert(id);
        const Node::Value *was = baseValues.value(id);
        // A value left alone here is not carried over, even if the file now has another value or
        // none, so the other writer's change or deletion stands.
        if (was && was->type == v.type && was->data == v.data)
            continue;
        const auto at = nowValues.constFind(id);
        if (at != nowValues.constEnd()) {
            // Only type and data are replaced; the entry keeps its place and the spelling of its
            // name in the file.
            now.values[*at].type = v.type;
            now.values[*at].data = v.data;
        } else {
            nowValues.insert(id, now.values.size());
            now.values.push_back(v);
        }
    }
    // Plain pointers do here, since the nodes stay where they are when now.children grows.
    QHash<QString, Node *> nowKeys;
    for (const auto &c : now.children)
        insertFirst(nowKeys, nameId(c->name), c.get());
    QSet<QString> topKeys;
    for (const auto &c : top.children) {
        const QString id = nameId(c->name);
        topKeys.insert(id);
        const Node *was = baseKeys.value(id);
        if (Node *there = nowKeys.value(id)) {
            // If both writers made the key, there is no base for it: everything in this copy is
            // then put over the other's, and nothing of the other's is deleted.
            mergeChanges(was, *c, *there);
            continue;
        }
        // A key made here comes with all it holds; one another writer deleted meanwhile comes
        // back only with what was changed in it here.
        auto made = std::make_unique<Node>();
        made->name = c->name;
        mergeChanges(was, *c, *made);
        if (!was || !made->values.empty() || !made->children.empty()) {
            nowKeys.insert(id, made.get());
            now.children.push_back(std::move(made));
        }
    }
    // Without a base there is no telling a deletion from something never seen, so nothing may be
    // removed.
    if (!base)
        return;
    // Whatever base had and top lacks was deleted here. A deleted key goes with all that the file
    // now holds below it. The erasing comes last because it would shift the positions kept in
    // nowValues.
    QSet<QString> goneValues, goneKeys;
    for (auto it = baseValues.constBegin(); it != baseValues.constEnd(); ++it)
        if (!topValues.contains(it.key()))
            goneValues.insert(it.key());
    for (auto it = baseKeys.constBegin(); it != baseKeys.constEnd(); ++it)
        if (!topKeys.contains(it.key()))
            goneKeys.insert(it.key());
    if (!goneValues.isEmpty())
        std::erase_if(now.values, [&](const Node::Value &v) { return goneValues.contains(nameId(v.name)); });
    if (!goneKeys.isEmpty())
        std::erase_if(now.children, [&](const auto &c) { return goneKeys.contains(nameId(c->name)); });
}

// The store's file as it is now: a missing file is an empty store. False with the reason when
// it cannot be read; `damaged` when it was read but is no store.
bool readStore(const QString &fileName, std::unique_ptr<RegistryStore::Node> &top, QString &error, bool &damaged)
{
    // The outputs are set before the first return, so top is a usable tree, if an empty one,
    // whatever the result.
    damaged = false;
    top = std::make_unique<RegistryStore::Node>();
    QFile f(fileName);
    if (!f.exists())
        return true;
    if (rtl::ExistsButIsNotARegularFile(fileName)) {
        error =
            QStringLiteral("Unable to read registry store %1: %2").arg(fileName, rtl::NotARegularFileReason(fileName));
        return false;
    }
    // A file over the size limit fails without being called damaged, so keepDamagedAside will not
    // move it.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxStoreBytes) {
        error = QStringLiteral("Unable to read registry store %1").arg(fileName);
        return false;
    }
    // Asking for one byte over the limit shows up a file that grew after its size was checked.
    const QByteArray bytes = f.read(kMaxStoreBytes + 1);
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (bytes.size() > kMaxStoreBytes || err.error != QJsonParseError::NoError || !doc.isObject() ||
        !fromJson(doc.object(), *top, 0)) {
        // fromJson may have filled part of the tree before it failed; a fresh one keeps that half
        // from being seen.
        top = std::make_unique<RegistryStore::Node>();
        error = QStringLiteral("Registry store %1 is damaged").arg(fileName);
        damaged = true;
        return false;
    }
    return true;
}

} // namespace

RegistryStore::RegistryStore(const QString &fileName) : m_fileName(fileName)
{
    // The result needs no check here: a failure stays in m_loadError, which persist and the
    // changing methods look at. The copy in m_base then starts out equal to m_top, so nothing
    // counts as changed yet.
    readStore(fileName, m_top, m_loadError, m_damaged);
    m_base = clone(*m_top);
}

// m_fileName stays empty, and that is what makes persist succeed without writing a file.
RegistryStore::RegistryStore(const QByteArray &bytes) : m_top(std::make_unique<Node>())
{
    if (!bytes.isEmpty())
        load(bytes);
    m_base = clone(*m_top);
}

void RegistryStore::load(const QByteArray &bytes)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    // The bytes are read into a separate tree that replaces m_top only when whole, so damaged
    // bytes leave the store empty.
    auto top = std::make_unique<Node>();
    if (bytes.size() > kMaxStoreBytes || err.error != QJsonParseError::NoError || !doc.isObject() ||
        !fromJson(doc.object(), *top, 0)) {
        m_loadError = QStringLiteral("Registry store %1 is damaged").arg(m_fileName);
        m_damaged = true;
        return;
    }
    m_top = std::move(top);
}

bool RegistryStore::keepDamagedAside(QString &keptAs)
{
    if (!m_damaged || m_fileName.isEmpty())
        return false;
    const rtl::FileWriteResult moved = rtl::KeepFileAside(m_fileName, keptAs);
    if (!moved) {
        m_lastError =
            QStringLiteral("Unable to keep the damaged registry store %1 aside: %2").arg(m_fileName, moved.reason);
        return false;
    }
    // Clearing the load error is what lets persist write again. Both trees start empty together;
    // the next write finds no file at the old name, reads that as an empty store and adds only
    // what was set since.
    m_damaged = false;
    m_loadError.clear();
    m_top = std::make_unique<Node>();
    m_base = std::make_unique<Node>();
    return true;
}

// Defined here because destroying the unique pointers to Node needs its full definition, which the
// header only declares.
RegistryStore::~RegistryStore() = default;

QString RegistryStore::machineFileName()
{
    return shell::FolderFile(shell::ShellFolder::CommonAppData, QStringLiteral("Brennaveld/Registry/registry.json"));
}

// The file name is worked out on every call and compared with the open store's. When it differs,
// the old store is destroyed, so callers should call this again rather than hold on to the
// reference.
RegistryStore &RegistryStore::machine()
{
    static std::unique_ptr<RegistryStore> store;
    const QString name = machineFileName();
    if (!store || store->fileName() != name)
        store = std::make_unique<RegistryStore>(name);
    return *store;
}

bool RegistryStore::isRoot(HKEY root)
{
    return !hiveName(root).isEmpty();
}

// Walks from the hive down one segment at a time and returns null for an unknown root or a missing
// key. The pointer leads into m_top and lasts only until the key is deleted or the tree is
// replaced by a write.
RegistryStore::Node *RegistryStore::find(HKEY root, const QString &path) const
{
    if (!isRoot(root))
        return nullptr;
    Node *n = m_top->child(hiveName(root));
    if (!n) {
        // Hives always exist; they are created on first write.
        static Node empty;
        empty.children.clear();
        empty.values.clear();
        return segments(path).isEmpty() ? &empty : nullptr;
    }
    for (const QString &s : segments(path)) {
        n = n->child(s);
        if (!n)
            return nullptr;
    }
    return n;
}

// The result of the write is dropped here, so a caller who must know whether it worked has to call
// commit() itself.
RegistryStore::Batch::~Batch()
{
    commit();
}

bool RegistryStore::Batch::commit()
{
    if (m_done)
        return true;
    m_done = true;
    // With two nested batches the inner commit takes the count from 2 to 1 and returns true with
    // nothing written yet; the outer one takes it to 0 and writes, if a change was noted.
    if (--m_store.m_batch > 0 || !m_store.m_dirty)
        return true;
    return m_store.persist();
}

// Saves what changed in m_top. True means written, put off to the end of a batch, or nothing to
// write because the store lives in memory only; on false m_lastError has the reason.
bool RegistryStore::persist()
{
    if (!m_loadError.isEmpty()) {
        m_lastError = m_loadError;
        return false;
    }
    if (m_batch > 0) {
        m_dirty = true;
        return true;
    }
    m_dirty = false;
    if (m_fileName.isEmpty())
        return true;
    const QFileInfo fi(m_fileName);
    QDir().mkpath(fi.absolutePath());
    // No other writer reads or replaces the store from this one's read to its rename: each merges
    // its changes over the store the one before it wrote.
    const rtl::UserFileLock lock(m_fileName);
    if (!lock.locked()) {
        m_lastError = QStringLiteral("Unable to lock registry store %1: %2; it was left unchanged.")
                          .arg(m_fileName, lock.error());
        return false;
    }
    // This waits for the lock, because a temporary found before it could belong to another writer
    // still at work.
    rtl::RemoveStaleTemporaries(m_fileName);
    // A store marked read-only, or one this user may not write, is refused, not replaced.
    if (rtl::FileIsReadOnly(m_fileName)) {
        m_lastError = QStringLiteral("The registry store %1 is read-only").arg(m_fileName);
        return false;
    }
    // The store as it is now, with only the changes made here since it was last read or written.
    std::unique_ptr<Node> now;
    QString readError;
    bool damaged = false;
    // A file deleted meanwhile reads as empty, so only the changes made since the last read or
    // write go into the new one. A damaged or unreadable file stops the write instead of being
    // replaced.
    if (!readStore(m_fileName, now, readError, damaged)) {
        m_lastError = readError + QStringLiteral("; it was left unchanged.");
        return false;
    }
    mergeChanges(m_base.get(), *m_top, *now);
    const rtl::FileWriteResult written =
        rtl::WriteFileAtomically(m_fileName, QJsonDocument(toJson(*now)).toJson(QJsonDocument::Compact));
    if (!written) {
        m_lastError = QStringLiteral("Unable to write registry store %1: %2").arg(m_fileName, written.reason);
        return false;
    }
    // The trees move on only after a good write; after a failure the difference between them
    // remains and the next write carries it. The copy is taken before now is moved from. From here
    // on m_top also shows what other sessions had saved.
    m_base = clone(*now);
    m_top = std::move(now);
    return true;
}

bool RegistryStore::keyExists(HKEY root, const QString &path) const
{
    return find(root, path) != nullptr;
}

// Adds whatever is missing along the path, the hive included, and writes once at the end. A key
// that already exists in full is a success without a write.
bool RegistryStore::createKey(HKEY root, const QString &path)
{
    if (!isRoot(root) || !m_loadError.isEmpty())
        return false;
    const QStringList segs = segments(path);
    // The hive is at depth 1, so 255 segments end at depth 256, the deepest fromJson accepts; 256
    // segments would end at 257.
    if (segs.size() >= kMaxKeyDepth) // the store must stay readable (see fromJson)
        return false;
    Node *n = m_top->child(hiveName(root));
    bool changed = false;
    if (!n) {
        m_top->children.push_back(std::make_unique<Node>());
        n = m_top->children.back().get();
        n->name = hiveName(root);
        changed = true;
    }
    for (const QString &s : segs) {
        Node *c = n->child(s);
        if (!c) {
            n->children.push_back(std::make_unique<Node>());
            c = n->children.back().get();
            c->name = s;
            changed = true;
        }
        n = c;
    }
    return !changed || persist();
}

// Looks up the parent, since the parent's list owns the key: for "A\B\C" that is "A\B". A hive has
// no segments and is refused, as are a missing key and one with subkeys.
bool RegistryStore::deleteKey(HKEY root, const QString &path)
{
    const QStringList segs = segments(path);
    if (segs.isEmpty())
        return false;
    Node *parent = find(root, QStringList(segs.mid(0, segs.size() - 1)).join(u'\\'));
    if (!parent)
        return false;
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
        if ((*it)->name.compare(segs.last(), Qt::CaseInsensitive) == 0) {
            if (!(*it)->children.empty())
                return false;
            parent->children.erase(it);
            // The loop must end here: the erase has invalidated the iterator, and persist may
            // replace the tree that parent points into.
            return persist();
        }
    }
    return false;
}

// Finds the key as deleteKey does but takes it whatever it holds; erasing the node frees
// everything below it.
bool RegistryStore::deleteTree(HKEY root, const QString &path)
{
    const QStringList segs = segments(path);
    if (segs.isEmpty())
        return false;
    Node *parent = find(root, QStringList(segs.mid(0, segs.size() - 1)).join(u'\\'));
    if (!parent)
        return false;
    for (auto it = parent->children.begin(); it != parent->children.end(); ++it)
        if ((*it)->name.compare(segs.last(), Qt::CaseInsensitive) == 0) {
            parent->children.erase(it);
            return persist();
        }
    return false;
}

// Low byte first: "A" (0x0041) becomes 41 00, and 0x20AC becomes AC 20. A character outside the
// 16-bit range takes two units, four bytes.
QByteArray RegistryStore::encodeString(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(static_cast<char>(c.unicode() & 0xFF));
        out.append(static_cast<char>(c.unicode() >> 8));
    }
    return out;
}

QString RegistryStore::decodeString(const QByteArray &data)
{
    QString out;
    // The bound leaves out a last odd byte. The casts to unsigned char matter because a signed
    // char such as 0xAC would extend its sign over the high byte.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
        const char16_t u =
            static_cast<char16_t>(static_cast<unsigned char>(data[i]) | (static_cast<unsigned char>(data[i + 1]) << 8));
        if (u == 0)
            break;
        out.append(QChar(u));
    }
    return out;
}

// Shifting makes the order independent of the machine: 0x12345678 is stored as 78 56 34 12.
QByteArray RegistryStore::encodeDword(uint32_t value)
{
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Data of any other length is refused and leaves value untouched.
bool RegistryStore::decodeDword(const QByteArray &data, uint32_t &value)
{
    if (data.size() != 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    return true;
}

// The list is cleared before the lookup, so a missing key gives false and an empty list. A hive
// not yet written gives true and an empty list.
bool RegistryStore::subKeyNames(HKEY root, const QString &path, QStringList &names) const
{
    names.clear();
    const Node *n = find(root, path);
    if (!n)
        return false;
    for (const auto &c : n->children)
        names.append(c->name);
    return true;
}

bool RegistryStore::valueNames(HKEY root, const QString &path, QStringList &names) const
{
    names.clear();
    const Node *n = find(root, path);
    if (!n)
        return false;
    for (const auto &v : n->values)
        names.append(v.name);
    return true;
}

// type and data are set only on success, so a caller may fill them with defaults beforehand.
bool RegistryStore::queryValue(HKEY root, const QString &path, const QString &name, uint32_t &type,
                               QByteArray &data) const
{
    Node *n = find(root, path);
    if (!n)
        return false;
    const Node::Value *v = n->value(name);
    if (!v)
        return false;
    type = v->type;
    data = v->data;
    return true;
}

// The key itself must exist already: only a missing hive is created on the way, and any other
// missing key gives false. An existing value keeps its place and the spelling of its name.
bool RegistryStore::setValue(HKEY root, const QString &path, const QString &name, uint32_t type, const QByteArray &data)
{
    if (!m_loadError.isEmpty() || !isRoot(root))
        return false;
    // Without this, find would return its shared empty node for the hive and the value would never
    // reach the store.
    if (segments(path).isEmpty() && !m_top->child(hiveName(root)) && !createKey(root, QString()))
        return false;
    Node *n = find(root, path);
    if (!n)
        return false;
    if (Node::Value *v = n->value(name)) {
        // The same value again changes nothing: the store is not written for it.
        if (v->type == type && v->data == data)
            return true;
        v->type = type;
        v->data = data;
    } else {
        n->values.push_back({name, type, data});
    }
    return persist();
}

bool RegistryStore::deleteValue(HKEY root, const QString &path, const QString &name)
{
    Node *n = find(root, path);
    if (!n)
        return false;
    for (auto it = n->values.begin(); it != n->values.end(); ++it)
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            n->values.erase(it);
            return persist();
        }
    return false;
}

// The subtree is written in the store's own format, with the key's name and everything below it;
// bytes is left as it was when the key is missing.
bool RegistryStore::exportKey(HKEY root, const QString &path, QByteArray &bytes) const
{
    const Node *n = find(root, path);
    if (!n)
        return false;
    bytes = QJsonDocument(toJson(*n)).toJson(QJsonDocument::Compact);
    return true;
}

// Replaces the values and subkeys of the target with those in the bytes, creating the key if
// needed. The target keeps its own name; the one in the bytes is ignored. All checks on the bytes
// come before the first change, so bad input alters nothing.
bool RegistryStore::importKey(HKEY root, const QString &path, const QByteArray &bytes)
{
    if (bytes.size() > kMaxStoreBytes)
        return false;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    Node loaded;
    if (err.error != QJsonParseError::NoError || !doc.isObject() || !fromJson(doc.object(), loaded, 0))
        return false;
    // The store must stay readable: its whole depth is bounded.
    if (segments(path).size() + 1 + treeDepth(loaded) > kMaxKeyDepth)
        return false;
    if (!createKey(root, path))
        return false;
    // Looked up only now, because createKey may have written the store and replaced the tree.
    // Outside a Batch, a newly made key is therefore written twice, first empty and then filled.
    Node *n = find(root, path);
    n->values = std::move(loaded.values);
    n->children = std::move(loaded.children);
    return persist();
}

} // namespace reg
