// pagepack: lays out the built page as it is served — index.html at the root, the game's script and
// wasm, the styles, the word list and the fonts under assets/ with a hash of their content in their
// names, so a name always stands for the same bytes.
//
//   pagepack <out-dir> <index.html> <script.js> <script.wasm> <style.css> <words.txt>
//            [--define NAME=VALUE]... [--asset FILE]... [--script-asset NAME=FILE]... [static files…]
//
// --define writes VALUE, HTML-escaped, for each @NAME@ of the page and the style sheet (build
// settings such as the studio's name). --asset copies FILE under assets/ with a hashed name and
// writes that name for each @ASSET:file-name@ of the style sheet (fonts). --script-asset does the
// same for a file the game's script fetches when it needs it (the word meanings), writing the hashed
// name for each @NAME@ of the script, as the word list's name is written for @WORDS_FILE@. Static files (icons,
// manifest, artwork) are copied to the root under their own names. The offline worker sw.js, which
// lives beside index.html, goes to the root too: a worker's scope is its own folder and below. The
// boot script beside it, which starts the wasm's compile from the head, goes under assets/ hashed.
//
// Every file that compression shrinks also gets its Brotli and gzip forms, made once here at the
// strongest settings, in <out-dir>-encoded/ (base/ContentCoding.h), which the servers send to
// browsers that accept them.
#include "base/ContentCoding.h"
#include "common/Markup.h"
#include "tools/common/FileIo.h"
#include "tools/pagepack/StyleSheet.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <brotli/encode.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;
using lexorb::tools::readFile;
using lexorb::tools::writeFile;

// Eight characters of URL-safe base64 over 48 bits of a 64-bit FNV-1a hash: enough to tell releases
// apart, and stable across machines.
std::string contentHash(std::string const& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    }
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += alphabet[(hash >> (6 * i)) & 63];
    return out;
}

std::string hashedName(std::string const& stem, std::string const& bytes, std::string const& extension)
{
    return stem + "-" + contentHash(bytes) + extension;
}

void replaceAll(std::string& text, std::string const& from, std::string const& to, bool required = true)
{
    std::size_t at = text.find(from);
    if (at == std::string::npos && required)
        throw std::runtime_error("placeholder " + from + " not found");
    for (; at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::string brotliCompressed(std::string const& bytes)
{
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
    std::size_t size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC, bytes.size(),
            reinterpret_cast<std::uint8_t const*>(bytes.data()), &size, reinterpret_cast<std::uint8_t*>(out.data())))
        throw std::runtime_error("Brotli could not compress a file");
    out.resize(size);
    return out;
}

std::string gzipCompressed(std::string const& bytes)
{
    z_stream stream {};
    // 15 window bits, plus 16 for the gzip wrapper browsers expect of Content-Encoding: gzip.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start");
    std::string out(deflateBound(&stream, bytes.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress a file");
    return out;
}

// A form is kept where it saves at least a twentieth: fonts and pictures, compressed already, are
// sent as they are.
void writeEncodedForms(fs::path const& out)
{
    fs::path encoded = lexorb::encodedFolderOf(out);
    fs::remove_all(encoded);
    for (auto const& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes = readFile(entry.path());
        fs::path target = encoded / fs::relative(entry.path(), out);
        auto keep = [&](std::string const& form, lexorb::ContentCoding coding) {
            if (form.size() * 20 <= bytes.size() * 19)
                writeFile(target.string() + std::string(lexorb::contentCodingSuffix(coding)), form);
        };
        keep(brotliCompressed(bytes), lexorb::ContentCoding::brotli);
        keep(gzipCompressed(bytes), lexorb::ContentCoding::gzip);
    }
}

struct Options {
    std::vector<std::pair<std::string, std::string>> defines;
    std::vector<fs::path> assets;
    std::vector<std::pair<std::string, fs::path>> scriptAssets;
    std::vector<fs::path> statics;
};

Options readOptions(int argc, char** argv, int first)
{
    Options options;
    for (int i = first; i < argc; ++i) {
        std::string argument = argv[i];
        if ((argument == "--define" || argument == "--asset" || argument == "--script-asset") && i + 1 >= argc)
            throw std::runtime_error(argument + " needs a value");
        if (argument == "--define" || argument == "--script-asset") {
            std::string definition = argv[++i];
            std::size_t equals = definition.find('=');
            if (equals == std::string::npos || equals == 0
                || (argument == "--script-asset" && equals + 1 == definition.size()))
                throw std::runtime_error(argument + " takes NAME=VALUE, not " + definition);
            auto name = definition.substr(0, equals);
            auto value = definition.substr(equals + 1);
            if (argument == "--define")
                options.defines.emplace_back(name, value);
            else
                options.scriptAssets.emplace_back(name, value);
        } else if (argument == "--asset") {
            options.assets.emplace_back(argv[++i]);
        } else {
            options.statics.emplace_back(argument);
        }
    }
    return options;
}

}

int main(int argc, char** argv)
{
    if (argc < 7) {
        std::cerr << "usage: pagepack <out-dir> <index.html> <script.js> <script.wasm> <style.css> <words.txt>"
                     " [--define NAME=VALUE]... [--asset FILE]... [--script-asset NAME=FILE]... [static files...]\n";
        return 2;
    }
    try {
        Options options = readOptions(argc, argv, 7);
        fs::path out = argv[1];
        fs::remove_all(out);
        std::string html = readFile(argv[2]);
        std::string script = readFile(argv[3]);
        std::string wasm = readFile(argv[4]);
        std::string style = readFile(argv[5]);
        std::string words = readFile(argv[6]);

        std::string wasmName = hashedName("index", wasm, ".wasm");
        std::string wordsName = hashedName("words", words, ".txt");
        replaceAll(script, fs::path(argv[4]).filename().string(), wasmName);
        replaceAll(script, "@WORDS_FILE@", wordsName);
        for (auto const& [name, value] : options.defines) {
            std::string placeholder = "@" + name + "@";
            if (html.find(placeholder) == std::string::npos && style.find(placeholder) == std::string::npos)
                throw std::runtime_error("placeholder " + placeholder + " not found");
            replaceAll(html, placeholder, lexorb::escapeHtml(value), false);
            replaceAll(style, placeholder, value, false);
        }
        std::vector<std::pair<std::string, std::string>> assetFiles;
        for (fs::path const& asset : options.assets) {
            std::string bytes = readFile(asset);
            std::string name = hashedName(asset.stem().string(), bytes, asset.extension().string());
            replaceAll(style, "@ASSET:" + asset.filename().string() + "@", name);
            assetFiles.emplace_back(name, std::move(bytes));
        }
        if (style.find("@ASSET:") != std::string::npos)
            throw std::runtime_error("the style sheet names an asset that was not given");
        for (auto const& [placeholder, file] : options.scriptAssets) {
            std::string bytes = readFile(file);
            std::string name = hashedName(file.stem().string(), bytes, file.extension().string());
            replaceAll(script, "@" + placeholder + "@", name);
            assetFiles.emplace_back(name, std::move(bytes));
        }

        style = lexorb::tools::compactStyleSheet(style);
        std::string scriptName = hashedName("index", script, ".js");
        std::string styleName = hashedName("index", style, ".css");
        replaceAll(html, "@SCRIPT@", scriptName);
        replaceAll(html, "@STYLE@", styleName);
        // The page asks for its wasm from the start, and its head starts compiling it.
        replaceAll(html, "@WASM@", wasmName);
        fs::path const pageFolder = fs::path(argv[2]).parent_path();
        fs::path boot = pageFolder / "boot.js";
        if (!fs::exists(boot))
            throw std::runtime_error("the boot script " + boot.string() + " is missing");
        std::string bootScript = readFile(boot);
        std::string bootName = hashedName("boot", bootScript, ".js");
        replaceAll(html, "@BOOT@", bootName);

        fs::path worker = pageFolder / "sw.js";
        if (!fs::exists(worker))
            throw std::runtime_error("the offline worker " + worker.string() + " is missing");

        writeFile(out / "index.html", html);
        writeFile(out / "sw.js", readFile(worker));
        writeFile(out / "assets" / bootName, bootScript);
        writeFile(out / "assets" / scriptName, script);
        writeFile(out / "assets" / wasmName, wasm);
        writeFile(out / "assets" / styleName, style);
        writeFile(out / "assets" / wordsName, words);
        for (auto const& [name, bytes] : assetFiles)
            writeFile(out / "assets" / name, bytes);
        for (fs::path const& file : options.statics)
            writeFile(out / file.filename(), readFile(file));
        writeEncodedForms(out);
        return 0;
    } catch (std::exception const& error) {
        std::cerr << "pagepack: " << error.what() << '\n';
        return 1;
    }
}
