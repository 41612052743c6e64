#include "GenerationHost.h"

#include "JpegFile.h"
#include "Picture.h"
#include "WebpFile.h"

void savePictureInChannel(WorkerChannel& channel) {
    if (channel.pictureToSave == nullptr || channel.picturePath.empty()) return;
    channel.pictureError.clear();
    const std::string& path = channel.picturePath;
    const bool webp = path.size() > 5 && path.compare(path.size() - 5, 5, ".webp") == 0;
    channel.pictureSaved = webp ? writeWebp(*channel.pictureToSave, path, &channel.pictureError)
                                : writeJpeg(*channel.pictureToSave, path, &channel.pictureError);
    channel.pictureToSave = nullptr;
    channel.picturePath.clear();
}
