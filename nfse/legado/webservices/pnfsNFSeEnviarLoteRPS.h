#pragma once
// The lot operations of the older generation: the component's RPS sent as one lot and the
// provider's receipt read into the notes (TNFSeEnviarLoteRPS), the same lot sent to the
// provider's test service, which only validates it (TNFSeTesteEnvioLoteRPS), and the lot
// built and saved without sending (TNFSeGerarLoteRPS).
#include <memory>
#include <string>

#include "nfse/legado/webservices/pnfsNFSeWebService.h"
#include "nfse/legado/webservices/pnfsRetEnvLote.h"

namespace nfse::legado {

// The longest data message a provider takes, in characters.
inline constexpr std::size_t kMaxDadosMsg = 512000;

class TNFSeEnviarLoteRPS : public TNFSeWebService {
 public:
  using TNFSeWebService::TNFSeWebService;

  std::string NumeroLote;  // replaced by the receipt's when it carries one
  int qMaxRps = 50;
  std::string HashIdent;   // proEL: from the session's opening

  // Results of the last call.
  std::string Protocolo, IDLote;
  DateTime DataRecebimento;
  std::string aMsg;  // the call's summary for the log
  const TretEnvLote* RetEnvLote() const { return retEnvLote_.get(); }

 protected:
  void Clear() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoLog() override { return aMsg; }
  // The lot number, which the receipt may replace, as a safe file name.
  std::string PrefixoArquivo() override;
  std::string NomeClasse() const override { return "TNFSeEnviarLoteRPS"; }

  // The lot of the component's notes, signed and checked, in DadosMsg; `teste` for the
  // provider's test service.
  void MontarLote(bool teste);
  // The receipt read from the answer into the fields; its messages into Msg and aMsg.
  void LerRecibo();
  void IncluirMensagens();
  // The receipt's summary for the log.
  std::string TextoRecibo();
  std::unique_ptr<TretEnvLote> retEnvLote_;
};

class TNFSeTesteEnvioLoteRPS : public TNFSeEnviarLoteRPS {
 public:
  using TNFSeEnviarLoteRPS::TNFSeEnviarLoteRPS;

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override { MontarLote(true); }
  bool TratarResposta() override;
  std::string NomeClasse() const override { return "TNFSeTesteEnvioLoteRPS"; }
};

class TNFSeGerarLoteRPS : public TNFSeEnviarLoteRPS {
 public:
  using TNFSeEnviarLoteRPS::TNFSeEnviarLoteRPS;
  bool Sincrono = false;

  // Builds and saves the lot without sending it; true unless a step raised.
  bool Executar() override;

 protected:
  void Clear() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string NomeClasse() const override { return "TNFSeGerarLoteRPS"; }
};

}  // namespace nfse::legado
