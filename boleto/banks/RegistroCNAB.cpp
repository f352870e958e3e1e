/*
 * Backs the header's inline writers: a well-placed ASCII field is appended there, while one out of
 * place, of the wrong width or with accented letters comes here. Such a field ends in Acrescentar,
 * which checks position and width before storing, or in Recusar, which throws. texto_ grows in
 * bytes and tamanho_ in characters, so the two drift apart once an accented letter is stored, and
 * positions and widths are judged by tamanho_ alone. The free functions at the end prepare field
 * values or refuse a layout.
 */
#include "boleto/banks/RegistroCNAB.h"

#include <algorithm>
#include <cstring>

namespace boleto {

// The title is kept as a pointer and read only when a refusal is worded, so it must outlive the
// record; null gives messages without a title.
TRegistroCNAB::TRegistroCNAB(std::string nome, const TRUDaTitulo* titulo)
    : nome_(std::move(nome)), titulo_(titulo) {
  texto_.reserve(444);
}

void TRegistroCNAB::Recusar(const std::string& detalhe) const {
  std::string quem;
  if (titulo_ != nullptr) {
    quem = "Título";
    if (!Trim(titulo_->NossoNumero()).empty()) quem += " nosso número " + Trim(titulo_->NossoNumero());
    if (!Trim(titulo_->NumeroDocumento).empty()) quem += " documento " + Trim(titulo_->NumeroDocumento);
    quem += ": ";
  }
  throw ERUDaBoletoException(quem + "registro " + nome_ + " não gerado: " + detalhe);
}

void TRegistroCNAB::RecusarPosicao(std::size_t posicao, const char* campo) const {
  // The next free column is tamanho_ + 1: after 80 characters, a field declared at 83 is reported
  // as landing on 81.
  Recusar(std::string("campo ") + campo + " na posição " + std::to_string(tamanho_ + 1) + ", o layout o põe em " +
          std::to_string(posicao));
}

TRegistroCNAB& TRegistroCNAB::Acrescentar(std::size_t posicao, std::size_t tamanho, const char* valor,
                                          std::size_t bytes, const char* campo) {
  // Both checks come before the append, so a refused field leaves the record as it was.
  ConferirPosicao(posicao, campo);
  const std::size_t n = SoASCII(valor, bytes) ? bytes : Len(std::string(valor, bytes));
  if (n != tamanho)
    Recusar(std::string("campo ") + campo + " (posição " + std::to_string(posicao) + ") com " + std::to_string(n) +
            " caracteres; o layout exige " + std::to_string(tamanho));
  texto_.append(valor, bytes);
  tamanho_ += n;
  return *this;
}

TRegistroCNAB& TRegistroCNAB::Preencher(std::size_t posicao, std::size_t tamanho, char preenchimento,
                                        const char* campo) {
  const std::string valor(tamanho, preenchimento);
  return Acrescentar(posicao, tamanho, valor.data(), valor.size(), campo);
}

TRegistroCNAB& TRegistroCNAB::PadGeral(std::size_t posicao, std::size_t tamanho, std::string_view valor,
                                       const char* campo, char preenchimento, bool esquerda) {
  // The boleto:: prefix is needed because the class's own PadLeft and PadRight would hide the free
  // functions.
  const std::string v = esquerda ? boleto::PadLeft(std::string(valor), tamanho, preenchimento)
                                 : boleto::PadRight(std::string(valor), tamanho, preenchimento);
  return Acrescentar(posicao, tamanho, v.data(), v.size(), campo);
}

void TRegistroCNAB::ConferirLargura(std::size_t largura) const {
  if (tamanho_ != largura)
    Recusar("com " + std::to_string(tamanho_) + " caracteres; o layout exige " + std::to_string(largura));
}

std::string TRegistroCNAB::Texto(std::size_t largura) const& {
  ConferirLargura(largura);
  return texto_;
}

std::string TRegistroCNAB::Texto(std::size_t largura) && {
  ConferirLargura(largura);
  // Moves the buffer out but leaves tamanho_ unchanged, so the record must not be extended
  // afterwards.
  return std::move(texto_);
}

std::string MaiusculasASCII(std::string s) {
  MaiusculasASCIIEm(s);
  return s;
}

std::string DataOuZeros(const rtl::Date& d, const std::string& mascara) {
  if (d.isNull() || DaySerial(d) == 0) return std::string(LarguraMascaraData(mascara), '0');
  return FormatDate(d, mascara);
}

std::string NumeroSemCorte(std::int64_t v, std::size_t n) {
  const std::string s = std::to_string(v);
  // With n = 2, 5 gives "05" and 120 stays "120", which a two-column field then refuses.
  return s.size() >= n ? s : std::string(n - s.size(), '0') + s;
}

void RecusarRemessa(TRUDaLayoutRemessa layout) {
  throw ERUDaBoletoException(std::string(layout == TRUDaLayoutRemessa::c240 ? "CNAB 240" : "CNAB 400") +
                             " não implementado para esse Banco!");
}

}  // namespace boleto
