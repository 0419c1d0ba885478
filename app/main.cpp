// quillon: the student app. Until the app shell lands this prints what the program is and what is built.
#include <cstdio>
#include <cstring>

namespace {
const char* kAbout =
    "Quillon, the student app: bind your school identity, then look up exam scores and ranks, read\n"
    "analysis reports, go through each question with the teacher's marks, keep a wrong-question book,\n"
    "practise weak points, follow an improve plan, forecast college-entrance chances and read notices.\n"
    "\n"
    "usage: quillon [--home DIR] [--window]\n"
    "\n"
    "Built so far: the platform layer (Foundation, Dispatch). The screens come with the app shell.\n";
}

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fputs(kAbout, stdout);
    return 0;
}
