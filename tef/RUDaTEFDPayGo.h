#pragma once
// The PayGo manager through exchange files: the base's cycle with PayGo's folders (or the
// older TEF Dial ones), the automation's identification and capabilities in the request,
// and PayGo's extra response fields.
#include "tef/RUDaTEFDClass.h"

namespace tef {

class TRUDaTEFDRespPayGo : public TRUDaTEFDRespTXT {
 public:
  void ConteudoToProperty() override;
  void ProcessarTipoInterno(const TRUDaTEFLinha& linha) override;
};

class TRUDaTEFDPayGo : public TRUDaTEFDClassTXT {
 public:
  explicit TRUDaTEFDPayGo(TRUDaTEFD& owner);
  bool SuportaReajusteValor = false;
  bool SuportaNSUEstendido = true;
  bool SuportaViasDiferenciadas = true;

  void IncluirDadosAutomacao() override;
  void FinalizarRequisicao() override;
  void ProcessarResposta() override;
  void Inicializar() override;
  // The capability number sent in field 706.
  int Capacidades();
};

}  // namespace tef
