#pragma once
// Caixa Econômica Federal in its SICOB collection (bank 104): the composed nosso número
// and its three check digits, barcode and printed fields, CNAB 400 and CNAB 240
// remittance and return, and the code tables of each file layout.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaCaixaEconomicaSICOB : public TRUDaBancoClass {
 public:
  explicit TRUDaCaixaEconomicaSICOB(TRUDaBanco& owner);

  // The wallet's prefix and the title's number: 10 characters, or 15 for the electronic
  // wallet of an agreement beginning with 870.
  std::string MontarNossoNumeroComposto(const TRUDaTitulo& t) const;
  // Digit of the assignor code, with the agency before it or alone.
  std::string CalcularDVCedente(bool usaAgencia);
  // Digit of the agency and the assignor code (`curto`: the code in 8 digits, else 12).
  std::string CalcularDVAgenciaCedente(bool curto);
  static int CarteiraToCodigo(const std::string& carteira);

  std::string GetLocalPagamento() override;
  void EhObrigatorioAgenciaDV() override;
  std::string CalcularDigitoVerificador(const TRUDaTitulo& t) override;
  int CalcularTamMaximoNossoNumero(const std::string& carteira, const std::string& nossoNumero,
                                   const std::string& convenio) override;
  std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia v) override;
  TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo) override;
  std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia v) override;
  std::string CodMotivoRejeicaoToDescricao(TRUDaTipoOcorrencia v, int motivo) override;
  using TRUDaBancoClass::CodMotivoRejeicaoToDescricao;
  TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo) override;
  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoNossoNumero(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
  void GerarRegistroHeader400(int numeroRemessa, TStringList& remessa) override;
  std::string GerarRegistroHeader240(int numeroRemessa) override;
  void GerarRegistroTransacao400(TRUDaTitulo& t, TStringList& remessa) override;
  std::string GerarRegistroTransacao240(TRUDaTitulo& t) override;
  void GerarRegistroTrailler400(TStringList& remessa) override;
  std::string GerarRegistroTrailler240(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  bool EhDetalheRetorno400(char tipo) const override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerHeaderRetorno240(const TArquivoRetorno& retorno) override;
  void LerSegmentoTRetorno240(std::string_view linha, TRUDaTitulo& t) override;
  void LerSegmentoRetorno240(const std::string& segmento, std::string_view linha, TRUDaTitulo& t) override;

 private:
  // The printed assignor field, which depends on the assignor only.
  std::string CampoCodigoCedente();
};

}  // namespace boleto
