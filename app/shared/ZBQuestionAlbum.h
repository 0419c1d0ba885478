#pragma once
// ZBQuestionAlbum: the full-screen album of both question pagers. Its pages are the cache keys of the
// stitched pictures the page's views show, in order: the question pictures, the student's answer sheet and
// the top-student answer shown now, each only when it has pictures; a tap on one group opens the album at
// that group's page, and a group without pictures opens nothing.
//
// Threading: main thread only.
#include <memory>
#include <string>
#include <vector>

class KVDImagesAlbumView;

struct ZBQuestionAlbum {
    // The pages for a tap on `index` (0 question, 1 my answer, 2 top-student answer) and its start page;
    // none when the tapped group has no picture. `myAnswerKey` and `topAnswerKey` are the answer views'
    // keys ("" when they show none).
    static std::vector<std::string> keys(const std::vector<std::string>& questionPictures,
                                         const std::vector<std::string>& myAnswerPictures,
                                         const std::string& myAnswerKey, const std::string& topAnswerKey,
                                         long index, long* startPage);
    // Shows the album over the key window at the start page.
    static void show(const std::shared_ptr<KVDImagesAlbumView>& album, const std::vector<std::string>& keys,
                     long startPage);
};
