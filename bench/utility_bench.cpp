// The utility library's codecs next to OpenSSL's and zlib's on the same 1 MiB input,
// in the same run: MD5, base64 both ways, CRC-32; base64 decoding in a device program
// beside a host thread.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <random>

#include "testing/device_fixture.h"
#include "utility/codecs.h"
#include "utility/octet_stream.h"

namespace {

constexpr std::size_t kSize = 1 << 20;

const liba::Bytes& input() {
    static const liba::Bytes bytes = [] {
        liba::Bytes b(kSize);
        std::mt19937 rng(7);
        for (auto& x : b) x = std::uint8_t(rng());
        return b;
    }();
    return bytes;
}

// Base64 text of the input in OpenSSL's alphabet, and in ours.
const std::string& standard_text() {
    static const std::string text = [] {
        std::string t(4 * ((kSize + 2) / 3) + 1, '\0');
        t.resize(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(t.data()), input().data(), int(kSize)));
        return t;
    }();
    return text;
}

void BM_Md5Own(benchmark::State& state) {
    for (auto _ : state) {
        liba::Md5 md5;
        md5.update(input());
        benchmark::DoNotOptimize(md5.digest());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

void BM_Md5OpenSsl(benchmark::State& state) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char digest[16];
    for (auto _ : state) {
        EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
        EVP_DigestUpdate(ctx, input().data(), kSize);
        EVP_DigestFinal_ex(ctx, digest, nullptr);
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_CTX_free(ctx);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

void BM_Base64EncodeOwn(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(liba::base64_encode(input()));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

void BM_Base64EncodeOpenSsl(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh string each time, as the library's encoder returns one.
        std::string t(4 * ((kSize + 2) / 3) + 1, '\0');
        benchmark::DoNotOptimize(
            EVP_EncodeBlock(reinterpret_cast<unsigned char*>(t.data()), input().data(), int(kSize)));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

void BM_Base64DecodeOwn(benchmark::State& state) {
    const std::string text = liba::base64_encode(input());
    for (auto _ : state) {
        liba::Bytes out;
        benchmark::DoNotOptimize(liba::base64_decode(text, out));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

void BM_Base64DecodeOpenSsl(benchmark::State& state) {
    const std::string& text = standard_text();
    for (auto _ : state) {
        liba::Bytes out(text.size() / 4 * 3);
        benchmark::DoNotOptimize(
            EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size())));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

// 1 KiB decoded inside a device program, which logs as it decodes (the log switched
// off), and on a host thread, which has no log.
void decode_kilobyte(benchmark::State& state) {
    const std::string text = liba::base64_encode(liba::ByteView(input().data(), 1024));
    for (auto _ : state) {
        liba::Bytes out;
        benchmark::DoNotOptimize(liba::base64_decode(text, out));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 1024);
}

void BM_Base64DecodeDevice(benchmark::State& state) {
    kltest::run_as_program([&] { decode_kilobyte(state); });
}
void BM_Base64DecodeHost(benchmark::State& state) { decode_kilobyte(state); }

void BM_Crc32Own(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(liba::crc32(0, input().data(), kSize));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

void BM_Crc32Zlib(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(::crc32(0, input().data(), uInt(kSize)));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kSize);
}

}  // namespace

BENCHMARK(BM_Md5Own);
BENCHMARK(BM_Md5OpenSsl);
BENCHMARK(BM_Base64EncodeOwn);
BENCHMARK(BM_Base64EncodeOpenSsl);
BENCHMARK(BM_Base64DecodeOwn);
BENCHMARK(BM_Base64DecodeOpenSsl);
BENCHMARK(BM_Base64DecodeDevice)->UseRealTime();
BENCHMARK(BM_Base64DecodeHost)->UseRealTime();
BENCHMARK(BM_Crc32Own);
BENCHMARK(BM_Crc32Zlib);
BENCHMARK_MAIN();
