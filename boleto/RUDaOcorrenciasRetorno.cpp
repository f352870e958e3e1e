/*
 * Remembers the bank layout's answers while a return file is read, so a repeated code costs a
 * lookup instead of another call. Types and descriptions share one entry per code, filled in two
 * stages, and motives have one map for numbers and another for texts. The references returned stay
 * valid as long as the object lives, since entries are not removed and later insertions do not
 * move them.
 */
#include "boleto/RUDaOcorrenciasRetorno.h"

namespace boleto {

TOcorrenciasRetorno::Ocorrencia& TOcorrenciasRetorno::Lida(int codigo) {
  // Code -9 falls in slot 0 and 99 in slot 108; a code outside that range gets its map entry on
  // first use.
  Ocorrencia& o = codigo >= kMenor && codigo < kMenor + static_cast<int>(ocorrencias_.size())
                      ? ocorrencias_[static_cast<std::size_t>(codigo - kMenor)]
                      : outras_[codigo];
  if (!o.lida) {
    o.tipo = banco_.CodOcorrenciaToTipo(codigo);
    o.lida = true;
  }
  return o;
}

TRUDaTipoOcorrencia TOcorrenciasRetorno::Tipo(int codigo) { return Lida(codigo).tipo; }

const std::string& TOcorrenciasRetorno::Descricao(int codigo) {
  Ocorrencia& o = Lida(codigo);
  // Flagged apart from the type, so a caller that needs only Tipo never asks for the text.
  if (!o.descrita) {
    o.descricao = banco_.TipoOcorrenciaToDescricao(o.tipo);
    o.descrita = true;
  }
  return o.descricao;
}

const std::string& TOcorrenciasRetorno::Motivo(TRUDaTipoOcorrencia tipo, int motivo) {
  // The type fills the part above 32 bits, so equal motives of different types get different keys,
  // negative motives included.
  const std::int64_t chave = static_cast<std::int64_t>(tipo) * (std::int64_t{1} << 32) + motivo;
  auto it = motivosNumero_.find(chave);
  if (it == motivosNumero_.end()) it = motivosNumero_.emplace(chave, banco_.CodMotivoRejeicaoToDescricao(tipo, motivo)).first;
  return it->second;
}

const std::string& TOcorrenciasRetorno::Motivo(TRUDaTipoOcorrencia tipo, std::string_view motivo) {
  const auto n = static_cast<std::uint16_t>(tipo);
  std::string chave;
  chave.reserve(2 + motivo.size());
  // The type takes exactly two bytes, so the motive's own characters cannot be mistaken for part
  // of it.
  chave.push_back(static_cast<char>(n >> 8));
  chave.push_back(static_cast<char>(n & 0xFF));
  chave.append(motivo);
  auto it = motivosTexto_.find(chave);
  if (it == motivosTexto_.end())
    it = motivosTexto_.emplace(std::move(chave), banco_.CodMotivoRejeicaoToDescricao(tipo, std::string(motivo))).first;
  return it->second;
}

}  // namespace boleto
