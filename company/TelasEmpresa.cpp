#include "company/TelasEmpresa.h"

#include "company/ConsultaCadastroWeb.h"
#include "company/FConsultaCEP.h"
#include "company/FConsultaCNPJ.h"
#include "company/FDadosEmpresa.h"
#include "company/FEstado.h"
#include "company/FCaptcha.h"
#include "lib/ConsultaCadastro.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

namespace empresa {

void registerEmpresaScreens(db::Connection& conn) {
  ui::registerScreen("TF_DadosEmpresa", [&conn](QWidget* p) { return new TF_DadosEmpresa(conn, p); });
  ui::registerScreen("TF_Estado", [&conn](QWidget* p) { return new TF_Estado(conn, p); });
  ui::registerScreen("TF_ConsultaCEP", [](QWidget* p) { return new TF_ConsultaCEP(p); });
  ui::registerScreen("TF_ConsultaCNPJ", [](QWidget* p) { return new TF_ConsultaCNPJ(p); });
  ui::registerScreen("TF_ConsultaCPF", [](QWidget* p) { return new TF_ConsultaCPF(p); });
  // The lookups the registry screens ask go to the outside services; the company
  // register's captcha is read by the user in a small box.
  static ConsultaCadastroWeb servico;
  servico.SolicitaCaptcha = [](const std::string& imagem) { return PedeCaptcha(imagem); };
  servico.Conexao = &conn;
  servico.SolicitaPIN = [] {
    return ui::service().input(
        {.title = "Certificado digital A3", .label = "PIN do certificado:", .preset = {}, .password = true});
  };
  lib::DefineServicoConsultaCadastro(&servico);
}

}  // namespace empresa
