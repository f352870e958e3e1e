#include "fiscal/nfe/Gzip.h"

#include <zlib.h>

#include "fiscal/base/ERUDaDFeException.h"

namespace fiscal {

namespace {

// One deflate state per thread, reset for each text: a fresh state allocates some 270 KB,
// which the allocator maps and unmaps on every call, and that costs more than the
// compression of a document.
struct EstadoDeflate {
  z_stream z{};
  bool ok = false;
  EstadoDeflate() {
    // windowBits 15 + 16: a gzip wrapper; its header is set for each text.
    ok = deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~EstadoDeflate() {
    if (ok) deflateEnd(&z);
  }
  EstadoDeflate(const EstadoDeflate&) = delete;
  EstadoDeflate& operator=(const EstadoDeflate&) = delete;
};

}  // namespace

std::string GzipCompactar(std::string_view dados, int nivel) {
  thread_local EstadoDeflate estado;
  if (!estado.ok || deflateReset(&estado.z) != Z_OK) throw ERUDaException("Falha ao compactar");
  z_stream& z = estado.z;
  // Nothing is in the reset stream yet, so the level changes without output.
  if (deflateParams(&z, nivel, Z_DEFAULT_STRATEGY) != Z_OK) throw ERUDaException("Falha ao compactar");
  gz_header h{};
  h.os = 255;
  deflateSetHeader(&z, &h);
  std::string saida(deflateBound(&z, static_cast<uLong>(dados.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  const int r = deflate(&z, Z_FINISH);
  saida.resize(z.total_out);
  if (r != Z_STREAM_END) throw ERUDaException("Falha ao compactar");
  return saida;
}

std::string GzipDescompactar(std::string_view dados, std::size_t limite) {
  z_stream z{};
  // windowBits 15 + 32: gzip or zlib, told by the header.
  if (inflateInit2(&z, 15 + 32) != Z_OK) throw ERUDaException("Falha ao descompactar");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  std::string saida;
  char buf[16384];
  int r = Z_OK;
  while (r != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    if (r != Z_OK && r != Z_STREAM_END) {
      inflateEnd(&z);
      throw ERUDaException("Documento compactado inválido");
    }
    saida.append(buf, sizeof buf - z.avail_out);
    if (saida.size() > limite) {
      inflateEnd(&z);
      throw ERUDaException("Documento compactado excede " + std::to_string(limite) + " bytes");
    }
    if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
      inflateEnd(&z);
      throw ERUDaException("Documento compactado incompleto");
    }
  }
  inflateEnd(&z);
  return saida;
}

}  // namespace fiscal
