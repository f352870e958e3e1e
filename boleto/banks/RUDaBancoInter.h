#pragma once
// Banco Inter (bank 077): barcode with the nosso número the bank gives, printed fields,
// CNAB 400 header, detail and trailer, the file name, the CNAB 400 return reader and
// the code tables (shared with Banco BS2). CNAB 240 is refused both ways.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoInter : public TRUDaBancoClass {
 public:
  explicit TRUDaBancoInter(TRUDaBanco& owner);

  std::string GetLocalPagamento() override;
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
  void GerarRegistroTrailler400(TStringList& remessa) override;
  void LerHeaderRetorno400(const TArquivoRetorno& retorno) override;
  void LerDetalheRetorno400(std::string_view linha, TRUDaTitulo& t, TOcorrenciasRetorno& ocorrencias) override;
  void LerRetorno240(const TArquivoRetorno& retorno) override;
  std::string CalcularNomeArquivoRemessa() override;

 protected:
  // Number of the remittance being written.
  int fNumeroRemessa = 0;
 private:
  // The assignor's name in the header of the return being read, which each detail gives
  // the assignor when it is read from the file.
  std::string nomeCedenteRetorno_;
};

}  // namespace boleto
