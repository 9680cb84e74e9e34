// verdalo-media: the media reading process the program starts (see MediaProbe). It reads the files
// it is sent with the libraries that parse photos, audio, video and PDFs, so that a file that hangs,
// exhausts memory or crashes one of them costs this process, never the program.
#include "platform/MediaServer.h"
#include "platform/MediaWire.h"
#include "platform/media/MediaReaders.h"

#include <QCoreApplication>

namespace {

// Decoders complain about damaged pictures on every other hostile file; nobody reads this
// process's messages, and writing them costs more than the read.
void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quiet);
    // Qt's image plugins are found through the application object; no window is ever made.
    QCoreApplication app(argc, argv);
    vdPlatform::MediaReaderTable readers;
    readers.photo = vdPlatform::media::readPhoto;
    readers.audio = vdPlatform::media::readAudio;
    readers.video = vdPlatform::media::readVideo;
    readers.pdf = vdPlatform::media::readPdf;
    return vdPlatform::runMediaServer(vdPlatform::mediaServerSocket, readers);
}
