#pragma once
// The occurrence types, occurrence texts and motive texts of one return file, each asked
// of the bank layout once per file: a file of many titles repeats a handful of codes.
// The layout's tables depend on nothing that changes while a file is read, so what they
// answered once is what they would answer again.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TOcorrenciasRetorno {
 public:
  explicit TOcorrenciasRetorno(TRUDaBancoClass& banco) : banco_(banco) {}
  TOcorrenciasRetorno(const TOcorrenciasRetorno&) = delete;
  TOcorrenciasRetorno& operator=(const TOcorrenciasRetorno&) = delete;

  // CodOcorrenciaToTipo(codigo).
  TRUDaTipoOcorrencia Tipo(int codigo);
  // TipoOcorrenciaToDescricao(CodOcorrenciaToTipo(codigo)).
  const std::string& Descricao(int codigo);
  // CodMotivoRejeicaoToDescricao(tipo, motivo), of the motive as a number or as the
  // text the file holds.
  const std::string& Motivo(TRUDaTipoOcorrencia tipo, int motivo);
  const std::string& Motivo(TRUDaTipoOcorrencia tipo, std::string_view motivo);

 private:
  struct Ocorrencia {
    bool lida = false, descrita = false;
    TRUDaTipoOcorrencia tipo{};
    std::string descricao;
  };
  Ocorrencia& Lida(int codigo);

  TRUDaBancoClass& banco_;
  static constexpr int kMenor = -9;              // a code of two columns is -9 to 99
  std::array<Ocorrencia, 109> ocorrencias_;      // codes kMenor to 99
  std::unordered_map<int, Ocorrencia> outras_;   // any other code
  std::unordered_map<std::int64_t, std::string> motivosNumero_;
  std::unordered_map<std::string, std::string> motivosTexto_;  // key: the type's two bytes, then the motive
};

}  // namespace boleto
