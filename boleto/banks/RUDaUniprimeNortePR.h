#pragma once
// SISPRIME (bank 084): Uniprime's layout (nosso-número digit, barcode, printed fields,
// header, shared code tables, no CNAB 240 remittance) with its own reason variants, CNAB
// 400 detail (payer address in fields, protest and negativation days checked), message
// record and CNAB 400 return reader; CNAB 240 returns are read by the generic reader.
#include "boleto/banks/RUDaUniprime.h"

namespace boleto {

class TRUDaUniprimeNortePR : public TRUDaUniprime {
 public:
  explicit TRUDaUniprimeNortePR(TRUDaBanco& owner);

  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaUniprime::CodMotivoRejeicaoToDescricao;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;

  // Positions 157-160 of the detail: the instruction code and its days; refuses days of
  // protest or negativation outside 5 to 55.
  static std::string CampoInstrucao(const TRUDaTitulo& t);
};

}  // namespace boleto
