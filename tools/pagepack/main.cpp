// pagepack: lays out the built page as it is served — index.html at the root, the game's script and
// wasm, the styles and the word list under assets/ with a hash of their content in their names, so a
// name always stands for the same bytes.
//
//   pagepack <out-dir> <index.html> <script.js> <script.wasm> <style.css> <words.txt> [static files…]
//
// Static files (icons, manifest, artwork) are copied to the root under their own names.
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readFile(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(fs::path const& path, std::string const& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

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

}

int main(int argc, char** argv)
{
    if (argc < 7) {
        std::cerr << "usage: pagepack <out-dir> <index.html> <script.js> <script.wasm> <style.css> <words.txt> [static files...]\n";
        return 2;
    }
    try {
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
        std::string scriptName = hashedName("index", script, ".js");
        std::string styleName = hashedName("index", style, ".css");
        replaceAll(html, "@SCRIPT@", scriptName);
        replaceAll(html, "@STYLE@", styleName);

        writeFile(out / "index.html", html);
        writeFile(out / "assets" / scriptName, script);
        writeFile(out / "assets" / wasmName, wasm);
        writeFile(out / "assets" / styleName, style);
        writeFile(out / "assets" / wordsName, words);
        for (int i = 7; i < argc; ++i)
            writeFile(out / fs::path(argv[i]).filename(), readFile(argv[i]));
        return 0;
    } catch (std::exception const& error) {
        std::cerr << "pagepack: " << error.what() << '\n';
        return 1;
    }
}
