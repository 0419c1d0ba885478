#pragma once
// DemoNameServiceRoutes: the demo service's name service, which tells the app where its other services
// are and hands out the object store's signatures.
//
//   GET /nameservice/getAddrByName?name=<name>[&attachmentId=<id>]
//       {"code": 1, "data": ...} for a known name, {"code": 0, "msg": ..., "data": null} otherwise:
//       CMSlave          "127.0.0.1:<message port>" (DemoMessageServer), for a userId (required)
//       Msgbox, Addressbook  the service's base URL
//       KSCloudUpload    {signDate, bucket, signature, ksaddr}: a PUT signature for any key of the bucket
//       KSCloudDownload  the same for a GET of the object named by attachmentId
//       Both need the session cookie of a signed-in user (403 with code 0 otherwise).
//   GET /nameservice/downloadImage?attachmentId=<id>
//       the stored picture's bytes (the public address the app builds for shared images); 404 when absent
//       or when the object is not a JPEG or PNG picture (other attachments need a signed download)
//
// Handlers keep no state of their own; safe from any worker thread.

class DemoServer;

class DemoNameServiceRoutes {
public:
    static void add(DemoServer& server);
};
