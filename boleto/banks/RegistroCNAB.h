#pragma once
// A fixed-width CNAB record assembled field by field. Every field is given with its
// first position and width; a value of another width, or a field that does not start
// where the previous one ended, is refused with a message naming the title, the record
// and the field, so that a record of the wrong length is never written.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "boleto/RUDaTitulo.h"

namespace boleto {

class TRegistroCNAB {
 public:
  // `nome` names the record in messages ("detalhe tipo 1", "segmento P").
  TRegistroCNAB(std::string nome, const TRUDaTitulo* titulo);

  // Appends `valor` at 1-based `posicao`; it must have exactly `tamanho` characters.
  TRegistroCNAB& operator()(std::size_t posicao, std::size_t tamanho, std::string_view valor, const char* campo) {
    if (posicao != tamanho_ + 1 || valor.size() != tamanho || !Ascii(valor))
      return Acrescentar(posicao, tamanho, valor.data(), valor.size(), campo);
    texto_.append(valor.data(), valor.size());
    tamanho_ += tamanho;
    return *this;
  }
  TRegistroCNAB& operator()(std::size_t posicao, std::size_t tamanho, const std::string& valor, const char* campo) {
    return (*this)(posicao, tamanho, std::string_view(valor), campo);
  }
  TRegistroCNAB& operator()(std::size_t posicao, std::size_t tamanho, const char* valor, const char* campo) {
    return (*this)(posicao, tamanho, std::string_view(valor), campo);
  }
  // `tamanho` copies of `preenchimento` (a field of blanks or zeros).
  TRegistroCNAB& operator()(std::size_t posicao, std::size_t tamanho, char preenchimento, const char* campo) {
    if (posicao != tamanho_ + 1 || static_cast<unsigned char>(preenchimento) >= 0x80)
      return Preencher(posicao, tamanho, preenchimento, campo);
    texto_.append(tamanho, preenchimento);
    tamanho_ += tamanho;
    return *this;
  }

  // `valor` filled on the left (PadLeft) or on the right (PadRight) with `preenchimento`
  // to `tamanho` characters, a longer value cut to its first `tamanho`; IntZero: the
  // number zero-filled to `tamanho` digits (a longer one keeps its first digits). Written
  // straight into the record, without a text of the field in between.
  TRegistroCNAB& PadLeft(std::size_t posicao, std::size_t tamanho, std::string_view valor, const char* campo,
                         char preenchimento = ' ') {
    if (posicao != tamanho_ + 1 || !Ascii(valor) || static_cast<unsigned char>(preenchimento) >= 0x80)
      return PadGeral(posicao, tamanho, valor, campo, preenchimento, true);
    if (valor.size() < tamanho) texto_.append(tamanho - valor.size(), preenchimento);
    texto_.append(valor.data(), std::min(valor.size(), tamanho));
    tamanho_ += tamanho;
    return *this;
  }
  TRegistroCNAB& PadRight(std::size_t posicao, std::size_t tamanho, std::string_view valor, const char* campo,
                          char preenchimento = ' ') {
    if (posicao != tamanho_ + 1 || !Ascii(valor) || static_cast<unsigned char>(preenchimento) >= 0x80)
      return PadGeral(posicao, tamanho, valor, campo, preenchimento, false);
    texto_.append(valor.data(), std::min(valor.size(), tamanho));
    if (valor.size() < tamanho) texto_.append(tamanho - valor.size(), preenchimento);
    tamanho_ += tamanho;
    return *this;
  }
  TRegistroCNAB& IntZero(std::size_t posicao, std::size_t tamanho, std::int64_t valor, const char* campo) {
    ConferirPosicao(posicao, campo);
    AcrescentarIntZero(texto_, valor, tamanho);  // always `tamanho` ASCII digits (a sign)
    tamanho_ += tamanho;
    return *this;
  }

  // The record, which must have exactly `largura` characters (taken out of a record no
  // longer needed, without a copy).
  std::string Texto(std::size_t largura) const&;
  std::string Texto(std::size_t largura) &&;
  std::size_t Tamanho() const { return tamanho_; }

 private:
  // A short value is looked at byte by byte here; a long one by the word-wide check.
  static bool Ascii(std::string_view v) {
    if (v.size() > 16) return SoASCII(v.data(), v.size());
    unsigned char bits = 0;
    for (char c : v) bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
  }
  [[noreturn]] void Recusar(const std::string& detalhe) const;
  void ConferirPosicao(std::size_t posicao, const char* campo) const {
    if (posicao != tamanho_ + 1) RecusarPosicao(posicao, campo);
  }
  [[noreturn]] void RecusarPosicao(std::size_t posicao, const char* campo) const;
  void ConferirLargura(std::size_t largura) const;
  // The general forms: a field out of place is refused, a text with accented letters is
  // measured in characters.
  TRegistroCNAB& Acrescentar(std::size_t posicao, std::size_t tamanho, const char* valor, std::size_t bytes,
                             const char* campo);
  TRegistroCNAB& Preencher(std::size_t posicao, std::size_t tamanho, char preenchimento, const char* campo);
  TRegistroCNAB& PadGeral(std::size_t posicao, std::size_t tamanho, std::string_view valor, const char* campo,
                          char preenchimento, bool esquerda);

  std::string nome_;
  const TRUDaTitulo* titulo_;
  std::string texto_;
  std::size_t tamanho_ = 0;  // in characters
};

// Only the letters a to z raised; accented letters stay as they are.
std::string MaiusculasASCII(std::string s);

// A date in `mascara`, or zeros of the mask's width when the date is not set (day 0),
// the CNAB form of "no date".
std::string DataOuZeros(const rtl::Date& d, const std::string& mascara);

// A count (days, for instance) zero-padded to at least `n` digits and never cut: a number
// wider than its field makes the record refuse it instead of writing its first digits.
std::string NumeroSemCorte(std::int64_t v, std::size_t n);

// Refuses a remittance in a layout the bank's layout class does not write, rather than a
// file of headers and trailers without a detail: "CNAB 240 não implementado para esse
// Banco!" (or 400). A layout class calls it from the header writer of that layout.
[[noreturn]] void RecusarRemessa(TRUDaLayoutRemessa layout);

}  // namespace boleto
