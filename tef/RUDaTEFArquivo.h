#pragma once
// The key-value exchange format of the file-exchange payment managers, used also for
// status files, backup copies and the content of every request and response: one field
// per line, "NNN-SSS = value", lines kept sorted, CR LF after each, Windows-1252 on disk.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "tef/RUDaTEFComum.h"

namespace tef {

// "001-000", "1000-005": the identification zero-padded to at least three digits, "-",
// the sequence to three.
std::string ChaveTEF(int identificacao, int sequencia);

// One line read apart.
class TRUDaTEFLinha {
 public:
  TRUDaTEFLinha() = default;
  explicit TRUDaTEFLinha(const std::string& linha) { SetLinha(linha); }
  void SetLinha(const std::string& linha);
  std::string Linha() const { return linha_; }
  // The text before " = ".
  std::string Chave() const;
  int Identificacao = 0;
  int Sequencia = 0;
  std::string Informacao;

 private:
  std::string linha_;
};

// The value encodings of the fields.
namespace informacao {
// Integers: 0 writes an empty value; reading takes the trimmed text as a number, else 0.
std::string DeInteiro(std::int64_t v);
std::int64_t ParaInteiro(const std::string& s);
// Amounts: cents, halves away from zero, at least three digits ("150", "005"); 0 empty.
std::string DeValor(rtl::Decimal v);
// Every "," and "." removed, the digits (an optional "-" before them) read as cents;
// empty is 0. Text that is not such a number, or cents beyond the money type's range,
// throws ERUDaTEFDValorInvalido: the answer that holds it is malformed.
rtl::Decimal ParaValor(const std::string& s);
// "DDMMYYYY"; six digits DDMMYY take the century of `hoje`; invalid or empty gives null.
std::string DeData(const rtl::Date& d);
rtl::Date ParaData(const std::string& s, const rtl::Date& hoje);
// "HHNNSS".
std::string DeHora(const rtl::Time& t, bool nula);
bool ParaHora(const std::string& s, rtl::Time& t);
// "DDMMHHNNSS" in the current year.
std::string DeTimeStamp(const rtl::DateTime& dt);
rtl::DateTime ParaTimeStamp(const std::string& s, int anoAtual);
// "YYYYMMDDHHNNSS".
std::string DeTimeStampAno(const rtl::DateTime& dt);
rtl::DateTime ParaTimeStampAno(const std::string& s);
}  // namespace informacao

class TRUDaTEFArquivo {
 public:
  int Count() const { return static_cast<int>(linhas_.size()); }
  TRUDaTEFLinha GetLinha(int i) const { return TRUDaTEFLinha(linhas_.at(static_cast<std::size_t>(i))); }
  const std::vector<std::string>& Linhas() const { return linhas_; }
  // Index of the first line that begins with the key and " = ", or -1.
  int AchaLinha(int identificacao, int sequencia) const;
  int AchaLinha(const std::string& chave) const;
  // The found line, or the key followed by " =  " (a value of one blank).
  TRUDaTEFLinha LeLinha(int identificacao, int sequencia) const;
  std::string LeInformacao(int identificacao, int sequencia) const {
    return LeLinha(identificacao, sequencia).Informacao;
  }
  // Replaces the field; an empty value removes it.
  void GravaInformacao(int identificacao, int sequencia, const std::string& valor);
  void GravaInformacao(const std::string& chave, const std::string& valor);
  // Adds a whole line in sorted order; a line equal (ignoring case) to one present is ignored.
  void AdicionaLinha(const std::string& linha);
  void Clear() { linhas_.clear(); }
  // The lines, each followed by CR LF.
  std::string Texto() const;
  void SetTexto(const std::string& texto);
  void GravarArquivo(const std::string& nomeArquivo, bool doFlushToDisk = false) const;
  // "Arquivo: %s não encontrado" when missing.
  void LeArquivo(const std::string& nomeArquivo);
  void Assign(const TRUDaTEFArquivo& o) { linhas_ = o.linhas_; }

 private:
  std::vector<std::string> linhas_;
};

}  // namespace tef
