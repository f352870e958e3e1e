#include "boleto/RUDaArquivoRetorno.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "boleto/RUDaBoletoUtil.h"

namespace boleto {

TArquivoRetorno::TArquivoRetorno(std::initializer_list<std::string> linhas) {
  CopiarLinhas(linhas.begin(), linhas.end());
}

TArquivoRetorno::TArquivoRetorno(const std::vector<std::string>& linhas) {
  CopiarLinhas(linhas.data(), linhas.data() + linhas.size());
}

void TArquivoRetorno::CopiarLinhas(const std::string* inicio, const std::string* fim) {
  std::size_t total = 0;
  for (const std::string* l = inicio; l != fim; ++l)
    if (SoASCII(*l)) total += l->size();
  texto_ = std::make_unique_for_overwrite<char[]>(total);
  tamanho_ = total;
  linhas_.reserve(static_cast<std::size_t>(fim - inicio));
  std::size_t pos = 0;
  for (const std::string* l = inicio; l != fim; ++l) {
    if (!SoASCII(*l)) {
      linhas_.emplace_back(proprias_.emplace_back(*l));
      continue;
    }
    std::memcpy(texto_.get() + pos, l->data(), l->size());
    linhas_.emplace_back(texto_.get() + pos, l->size());
    pos += l->size();
  }
}

TArquivoRetorno TArquivoRetorno::Ler(const std::filesystem::path& caminho) {
  TArquivoRetorno a;
  try {
    a.mapa_ = std::make_unique<os::MappedFile>(caminho);
  } catch (const std::system_error&) {
    throw ERUDaBoletoException("Falha ao ler o arquivo de retorno:\r\n" + caminho.string());
  }
  a.Dividir();
  return a;
}

bool TArquivoRetorno::Falhou() const { return mapa_ && mapa_->failed(); }

std::string_view TArquivoRetorno::Bytes() const {
  return mapa_ ? mapa_->bytes() : std::string_view(texto_.get(), tamanho_);
}

TArquivoRetorno TArquivoRetorno::Ler(std::istream& in) {
  TArquivoRetorno a;
  // The bytes to come, when the stream tells them: read in one go into a buffer of
  // their size. A stream that does not tell them (or holds more) is read in blocks.
  bool todo = false;
  if (const auto inicio = in.tellg(); inicio >= 0 && in.seekg(0, std::ios::end)) {
    const auto fim = in.tellg();
    in.seekg(inicio);
    if (fim >= inicio) {
      const auto n = static_cast<std::size_t>(fim - inicio);
      a.texto_ = std::make_unique_for_overwrite<char[]>(n);
      in.read(a.texto_.get(), static_cast<std::streamsize>(n));
      a.tamanho_ = static_cast<std::size_t>(in.gcount());
      todo = a.tamanho_ < n || in.peek() == std::char_traits<char>::eof();
    }
  }
  in.clear();
  if (!todo) {
    std::string bytes;
    if (a.tamanho_ > 0) bytes.assign(a.texto_.get(), a.tamanho_);
    char bloco[1 << 16];
    while (in.read(bloco, sizeof bloco) || in.gcount() > 0) bytes.append(bloco, static_cast<std::size_t>(in.gcount()));
    a.texto_ = std::make_unique_for_overwrite<char[]>(bytes.size());
    std::memcpy(a.texto_.get(), bytes.data(), bytes.size());
    a.tamanho_ = bytes.size();
  }
  a.Dividir();
  return a;
}

void TArquivoRetorno::Dividir() {
  const char* p = Bytes().data();
  const char* const fim = p + Bytes().size();
  bool utf8 = false;
  if (fim - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
    utf8 = true;
    p += 3;
  }
  // The next LF is looked for only once it has been passed, and a CR only up to it: a
  // file of CR endings alone, or of LF alone, is walked once.
  const char* lf = nullptr;
  bool semLF = false;
  while (p < fim) {
    if (!semLF && (lf == nullptr || lf < p)) {
      lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fim - p)));
      semLF = lf == nullptr;
    }
    const char* ate = semLF ? fim : lf;
    const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(ate - p)));
    const char* quebra = cr ? cr : (semLF ? nullptr : lf);
    const char* fimLinha = quebra ? quebra : fim;
    if (linhas_.empty()) {
      // A bank file's lines all have the width of its first: the list is made for as
      // many as the file holds (a first line shorter than any record does not make a
      // list for a line a byte).
      const auto largura = std::max<std::size_t>(static_cast<std::size_t>(fimLinha - p), 200);
      linhas_.reserve(static_cast<std::size_t>(fim - p) / (largura + 1) + 1);
    }
    Acrescentar(std::string_view(p, static_cast<std::size_t>(fimLinha - p)), utf8);
    if (!quebra) break;
    p = quebra + 1;
    if (*quebra == '\r' && p < fim && *p == '\n') ++p;
  }
}

void TArquivoRetorno::Acrescentar(std::string_view linha, bool utf8) {
  if (SoASCII(linha)) {
    linhas_.push_back(linha);
    return;
  }
  const std::string& propria = proprias_.emplace_back(utf8 ? std::string(linha) : AnsiToUtf8(std::string(linha)));
  linhas_.emplace_back(propria);
}

void TArquivoRetorno::DescartarBrancosNoFim() {
  while (!linhas_.empty() && Trim(linhas_.back()).empty()) linhas_.pop_back();
}

std::size_t TArquivoRetorno::Completar(std::size_t largura) {
  const Regiao texto = TextoAscii(), completadas = CompletadasAscii();
  auto ascii = [&](std::string_view l) { return texto.Contem(l) || completadas.Contem(l); };
  std::size_t curtasAscii = 0;
  bool curtas = false;
  for (std::size_t i = 0; i < linhas_.size(); ++i) {
    const std::string_view l = linhas_[i];
    const bool a = l.empty() || ascii(l);
    const std::size_t tam = a ? l.size() : Len(l);
    if (tam > largura) return i;
    curtas = curtas || tam < largura;
    if (tam < largura && a) ++curtasAscii;
  }
  if (!curtas) return linhas_.size();
  // The padded ASCII lines stand end to end in one buffer of their own, where a column
  // is cut by bytes as in the file's. (Padded again to a greater width, the lines of an
  // earlier buffer are short again and move to the new one, which replaces it.)
  std::unique_ptr<char[]> buffer;
  if (curtasAscii > 0) buffer = std::make_unique_for_overwrite<char[]>(curtasAscii * largura);
  std::size_t pos = 0;
  for (std::string_view& l : linhas_) {
    const bool a = l.empty() || ascii(l);
    const std::size_t tam = a ? l.size() : Len(l);
    if (tam == largura) continue;
    if (a) {
      char* destino = buffer.get() + pos;
      std::memcpy(destino, l.data(), l.size());
      std::memset(destino + l.size(), ' ', largura - l.size());
      l = std::string_view(destino, largura);
      pos += largura;
    } else {
      std::string propria(l);
      propria.append(largura - tam, ' ');
      l = proprias_.emplace_back(std::move(propria));
    }
  }
  if (curtasAscii > 0) {
    completadas_ = std::move(buffer);
    tamanhoCompletadas_ = curtasAscii * largura;
  }
  return linhas_.size();
}

}  // namespace boleto
