// Writes the .po file of a benchmark catalog: COUNT numbered messages translated into
// German, and the plural and markup messages the conversion benchmarks use.
//   lyi18n_bench_make_catalog <output.po> <count>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    std::FILE *out = std::fopen(argv[1], "w");
    if (!out)
        return 1;
    std::fputs("msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
               "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
               "msgid \"%1 file was copied to %2.\"\nmsgid_plural \"%1 files were copied to %2.\"\n"
               "msgstr[0] \"%1 Datei wurde nach %2 kopiert.\"\nmsgstr[1] \"%1 Dateien wurden nach %2 kopiert.\"\n\n"
               "msgctxt \"@info\"\nmsgid \"Copy <filename>%1</filename> to <filename>%2</filename>.\"\n"
               "msgstr \"<filename>%1</filename> nach <filename>%2</filename> kopieren.\"\n\n",
               out);
    const long count = std::strtol(argv[2], nullptr, 10);
    for (long i = 0; i < count; ++i)
        std::fprintf(out, "msgid \"Benchmark message %ld\"\nmsgstr \"Benchmarknachricht %ld\"\n\n", i, i);
    return std::fclose(out) == 0 ? 0 : 1;
}
