// The one writer of the programs' files on a real full file system, over a file its
// owner made read-only, and over a disk that fails a write or a sync or keeps less
// than it was given: each time the old file stays byte for byte, the writer says it
// failed and no temporary file is left.
#include <gtest/gtest.h>

#include "platform/sys/utility.h"
#include "support/small_disk.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string Names(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
}

std::string Bytes(size_t count, char seed) {
    std::string s(count, '\0');
    for (size_t i = 0; i < count; ++i) s[i] = char(seed + int(i % 37));
    return s;
}

struct FullDiskCase {
    const char* what;
    size_t newSize;
    bool fill;  // the disk is full before the write
};

class WriterOnSmallDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(WriterOnSmallDisk, WritesWholeOrKeepsTheOldFile) {
    const FullDiskCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // A setup companion as it stands before the write: 574 bytes.
    const std::string old = Bytes(574, 'a');
    const std::string fresh = Bytes(c.newSize, 'A');
    const auto run = zrn::test::RunOnSmallDisk(folder, 256 * 1024, [&] {
        const std::string target = folder + "/Demo.ini.CFG";
        if (WriteFileAtomically(target, old) != 0) return std::string("old file not written");
        if (c.fill && !zrn::test::FillFileSystem(folder)) return std::string("disk not filled");
        std::ostringstream out;
        out << "rc=" << WriteFileAtomically(target, fresh) << "\n";
        const std::string now = Slurp(target);
        out << "content=" << (now == old ? "old" : now == fresh ? "new" : "other:" + std::to_string(now.size())) << "\n";
        out << "files=" << Names(folder) << "\n";
        return out.str();
    });
    if (run.skipped) GTEST_SKIP() << "no small file system: " << run.reason;
    ASSERT_TRUE(run.exited) << run.output;
    if (c.fill) {
        EXPECT_EQ(run.output, "rc=-1\ncontent=old\nfiles=Demo.ini.CFG filler \n") << c.what;
    } else {
        EXPECT_EQ(run.output, "rc=0\ncontent=new\nfiles=Demo.ini.CFG \n") << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WriterOnSmallDisk,
    ::testing::Values(FullDiskCase{"setup companion on a full disk", 574, true},
                      FullDiskCase{"settings text on a full disk", 120, true},
                      FullDiskCase{"one byte on a full disk", 1, true},
                      FullDiskCase{"just under 16 KiB on a full disk", 16 * 1024 - 1, true},
                      FullDiskCase{"a large file on a full disk", 200 * 1024, true},
                      FullDiskCase{"a companion with room", 574, false},
                      FullDiskCase{"a large file with room", 200 * 1024, false}),
    [](const ::testing::TestParamInfo<FullDiskCase>& i) {
        std::string n = i.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// A copy and a picture go through the same writer: on a full disk the old file stays.
TEST(WriterOnSmallDisk, CopyKeepsTheOldTargetOnAFullDisk) {
    QTemporaryDir dir, outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string source = outside.filePath("manual.pdf").toStdString();
    ASSERT_EQ(WriteFileAtomically(source, Bytes(3000, 'm')), 0);
    const auto run = zrn::test::RunOnSmallDisk(folder, 256 * 1024, [&] {
        const std::string target = folder + "/manual.pdf";
        if (WriteFileAtomically(target, "old manual") != 0) return std::string("old file not written");
        if (!zrn::test::FillFileSystem(folder)) return std::string("disk not filled");
        std::ostringstream out;
        out << "rc=" << (CopyFile(source.c_str(), target.c_str()) < 0 ? "failed" : "done") << " content=" << Slurp(target)
            << " files=" << Names(folder);
        return out.str();
    });
    if (run.skipped) GTEST_SKIP() << "no small file system: " << run.reason;
    ASSERT_TRUE(run.exited) << run.output;
    EXPECT_EQ(run.output, "rc=failed content=old manual files=filler manual.pdf ");
}

// ---- A target the writer must not replace, and a disk that fails it --------------------

enum class Refusal {
    ReadOnlyFile,  // the owner took the write permission away
    WriteFails,    // the disk refuses a write
    SyncFails,     // the disk cannot make the written bytes last
    ShortWrite,    // the disk keeps fewer bytes than a write reported
};

struct RefusalCase {
    const char* what;
    Refusal refusal;
};

ssize_t FailingWrite(int, const void*, size_t) {
    errno = EIO;
    return -1;
}

int FailingSync(int) {
    errno = EIO;
    return -1;
}

// Reports the whole count written but writes only its first half.
ssize_t HalfWrite(int fd, const void* bytes, size_t count) {
    const ssize_t n = ::write(fd, bytes, count / 2);
    return n < 0 ? n : ssize_t(count);
}

class WriterKeepsTheOldFile : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WriterKeepsTheOldFile, AndSaysItFailed) {
    const RefusalCase c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string old = Bytes(574, 'a');
    const std::string fresh = Bytes(600, 'A');
    const auto body = [&] {
        const std::string target = folder + "/Demo.ini.CFG";
        if (WriteFileAtomically(target, old) != 0) return std::string("old file not written");
        // A mode of the user's own, which a failed write keeps as well as the bytes.
        ::chmod(target.c_str(), c.refusal == Refusal::ReadOnlyFile ? 0444 : 0640);
        FileWriterCalls calls;
        switch (c.refusal) {
        case Refusal::ReadOnlyFile: break;
        case Refusal::WriteFails: calls.write = FailingWrite; break;
        case Refusal::SyncFails: calls.sync = FailingSync; break;
        case Refusal::ShortWrite: calls.write = HalfWrite; break;
        }
        SetFileWriterCalls(calls);
        std::ostringstream out;
        out << "rc=" << WriteFileAtomically(target, fresh) << "\n";
        SetFileWriterCalls(FileWriterCalls{});
        const std::string now = Slurp(target);
        out << "content=" << (now == old ? "old" : now == fresh ? "new" : "other:" + std::to_string(now.size())) << "\n";
        struct stat st{};
        ::stat(target.c_str(), &st);
        out << "mode=" << std::oct << (st.st_mode & 07777) << "\n";
        out << "files=" << Names(folder) << "\n";
        return out.str();
    };
    // Root writes any file whatever its mode: the read-only file is tried as a user.
    const auto run = c.refusal == Refusal::ReadOnlyFile ? zrn::test::RunAsUnprivilegedUser(folder, body)
                                                        : zrn::test::RunInChild(body);
    if (run.skipped) GTEST_SKIP() << run.reason;
    ASSERT_TRUE(run.exited) << run.output;
    const char* mode = c.refusal == Refusal::ReadOnlyFile ? "444" : "640";
    EXPECT_EQ(run.output, std::string("rc=-1\ncontent=old\nmode=") + mode + "\nfiles=Demo.ini.CFG \n") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Files, WriterKeepsTheOldFile,
                         ::testing::Values(RefusalCase{"a file its owner made read-only", Refusal::ReadOnlyFile},
                                           RefusalCase{"a write the disk refuses", Refusal::WriteFails},
                                           RefusalCase{"a sync the disk refuses", Refusal::SyncFails},
                                           RefusalCase{"a disk that keeps half a write", Refusal::ShortWrite}),
                         [](const ::testing::TestParamInfo<RefusalCase>& i) {
                             std::string n = i.param.what;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
