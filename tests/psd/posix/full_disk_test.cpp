/*
 * Cuts the room for a file short at every length below the full one and checks that a failed write
 * leaves the old file and nothing beside it.
 */
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

#include "psd/writer.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

// While it lives, no file of this process grows beyond `size`.
class FileSizeLimit {
 public:
  // A write beyond the limit raises SIGXFSZ, which would end the process; ignored, it lets the
  // write fail with an error. Only the soft limit is lowered, so the destructor can raise it
  // again.
  explicit FileSizeLimit(rlim_t size) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &previous_);
    const rlimit limit{size, previous_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }

  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  void (*handler_)(int);
  rlimit previous_;
};

TEST(PsdWriter, KeepsTheOldFileWhereverTheDiskFills) {
  const PsdLayerRecord layers[] = {{.layerRect = {0, 0, 3, 2},
                                    .colourDib = MakeDib(3, 2, 24),
                                    .placement = {0, 0, 3, 2},
                                    .kind = LayerKind::Pixel}};
  const TempFolder folder;
  const std::u16string path = folder.PathOf(u"a.psd");
  ASSERT_EQ(WritePsdFile(path, layers, {}), ErrNone);
  const size_t size = folder.Read(u"a.psd").size();
  folder.Write(u"a.psd", BytesOf("old"));

  for (size_t room = 0; room < size; ++room) {
    // The limit ends with the lambda, before the checks run.
    const BErrorCode code = [&] {
      const FileSizeLimit limit(room);
      return WritePsdFile(path, layers, {});
    }();
    ASSERT_EQ(code, ErrFileWrite) << room;
    ASSERT_EQ(folder.Read(u"a.psd"), BytesOf("old")) << room;
    ASSERT_THAT(folder.Names(), ::testing::ElementsAre(u"a.psd")) << room;
  }
}

}  // namespace
}  // namespace stratify
