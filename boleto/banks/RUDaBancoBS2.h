#pragma once
// Banco BS2 (bank 218): nosso-número digit, barcode free field, printed fields, CNAB 400
// header, detail with its e-mail and NF-e record, the file name and the return reader.
// The code tables are Banco Inter's, with this bank's return codes; CNAB 240 is refused
// as there.
#include "boleto/banks/RUDaBancoInter.h"

namespace boleto {

class TRUDaBancoBS2 : public TRUDaBancoInter {
 public:
  explicit TRUDaBancoBS2(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
  std::string DefineCampoLivreCodigoBarras(TRUDaTitulo& t) override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  std::string CalcularNomeArquivoRemessa() override;

  // The one-character species code of the remittance, and the species read back.
  static std::string EspecieDocToCod(const std::string& especie);
  static std::string CodToEspecieDoc(const std::string& codigo);
};

}  // namespace boleto
