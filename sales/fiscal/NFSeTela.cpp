/*
 * Wraps the shared issue and cancellation of a service invoice with what a screen needs: the
 * permission check, the component linked to its printed form, the callbacks and the error boxes.
 * The emit and cancel commands create the component and the form as locals, link them, fill a
 * request whose callbacks refer to those locals, and run it to its end before returning. Printing
 * goes through ImprimeNFSe, which applies the settings with ConfiguraDANFSe each time. Exceptions
 * from the issue or the cancellation are shown here and turned into false.
 */
#include "sales/fiscal/NFSeTela.h"

#include <QEventLoop>
#include <QTimer>

#include <fstream>
#include <stdexcept>

#include "access/Permissao.h"
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/EmissaoNota.h"
#include "sales/fiscal/NFSeCancelamento.h"
#include "sales/fiscal/NFSeEmissao.h"

namespace vendas::fiscal {

namespace {

// The picture file: the one in the folder, else the stored one written there, else the
// default picture, else none.
std::string logo(const std::filesystem::path& arquivo, const std::filesystem::path& padrao, const db::Field& blob) {
  // The file on disk wins over the database, so a logo changed in the database shows up only after
  // the file is removed.
  if (std::filesystem::exists(arquivo)) return arquivo.string();
  // The default picture is used only when neither the file nor a stored logo exists. An empty
  // result means no picture.
  if (blob.isNull()) return std::filesystem::exists(padrao) ? padrao.string() : std::string();
  std::filesystem::create_directories(arquivo.parent_path());
  const std::string bytes = blob.asString();
  std::ofstream(arquivo, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return arquivo.string();
}

}  // namespace

void ImprimeNFSe(db::Connection& c, ::fiscal::TRUDaNFSeXDANFSeRL& danfse, const std::filesystem::path& inst,
                 bool cancelada) {
  // The flag belongs to the form and not to one print, so it is cleared again after the catch.
  // Otherwise the next note printed through the same form would carry the cancelled stamp.
  danfse.Cancelada = cancelada;
  try {
    ConfiguraDANFSe(c, danfse, inst);
    // An unlinked form becomes an error box here instead of a null dereference on the next line.
    // The catch keeps a print failure from reaching the issue or cancellation that asked for the
    // print.
    if (!danfse.RUDaNFSe()) throw std::runtime_error("Componente RUDaNFSe não atribuído");
    danfse.RUDaNFSe()->NotasFiscais().Imprimir();
  } catch (const std::exception& e) {
    ui::showError(cancelada ? "imprimir a NFS-e cancelada" : "imprimir a NFS-e", e.what());
  }
  danfse.Cancelada = false;
}

void PreparaLeituraNFSe(db::Connection& c, nfse::TRUDaNFSeX& componente, ::fiscal::TRUDaNFSeXDANFSeRL& danfse,
                        const std::filesystem::path& instalacao) {
  danfse.setRUDaNFSe(&componente);
  OpcoesNFSe o;
  o.instalacao = instalacao;
  // Answers "no PIN" at once, without a dialog.
  o.pedePIN = [] { return std::optional<std::string>(); };
  const ResultadoNFSe r = ConfiguraNFSeX(c, componente, o);
  // The provider decides, not the result of the set-up: an error in `r` is ignored as long as a
  // provider was assigned.
  if (!componente.Provider()) throw std::runtime_error(r.erro);
  ConfiguraDANFSe(c, danfse, instalacao);
}

OpcoesNFSe OpcoesNFSeInstalacao() {
  OpcoesNFSe o;
  o.instalacao = os::workFolder();
  o.pedePIN = [] { return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3."); };
  return o;
}

void ConfiguraDANFSe(db::Connection& c, ::fiscal::TRUDaNFSeXDANFSeRL& d, const std::filesystem::path& inst) {
  auto s = c.query("SELECT Logotipo, Impressao, DetalharServico, Ambiente FROM tnfse ORDER BY Controle LIMIT 1");
  auto e = c.query("SELECT Logotipo, Cidade FROM tempresa ORDER BY Controle LIMIT 1");
  // Without a settings row or a company row the form is left as it was, with no error.
  if (s.empty() || e.empty()) return;
  const auto pasta = inst / "NFS-e";
  d.Logo = logo(pasta / "logoprefeitura.jpg", pasta / "logoprefeiturapadrao.jpg", s[0]["Logotipo"]);
  d.Prestador.Logo = logo(inst / "logovelumarinto.jpg", inst / "logovelumarintopadrao.jpg", e[0]["Logotipo"]);
  d.ExpandeLogoMarca = false;
  d.Prefeitura = "PREFEITURA DO MUNICIPIO DE " + e[0]["Cidade"].asString();
  d.setPathPDF((pasta / "Venda" / "PDF").string());
  const std::string impressao = s[0]["Impressao"].asString();
  // A text outside these three keeps the layout the form already has.
  if (impressao == "tpPadrao") d.TipoDANFSE = ::fiscal::tpPadrao;
  else if (impressao == "tpIssDSF") d.TipoDANFSE = ::fiscal::tpISSDSF;
  else if (impressao == "tpFiorilli") d.TipoDANFSE = ::fiscal::tpFiorilli;
  // This option lives in the provider's settings, so it is applied only when the form is linked to
  // a component that already has a provider.
  if (auto* n = d.RUDaNFSe(); n && n->Provider())
    n->Provider()->ConfigGeral().DetalharServico = s[0]["DetalharServico"].asString() == "SIM";
  d.Producao = s[0]["Ambiente"].asString() == "PRODUCAO" ? nfse::snSim : nfse::snNao;
}

bool EmiteNFSeDocumento(db::Connection& c, const VendaFiscal& v, const std::string& tela, bool perguntar,
                        bool frenteCaixa, std::function<void()> enviaEmail,
                        LocalizaVenda localiza) {
  if (!VerificaPermissao(c, "Botao Emitir NFS-e", tela)) return false;
  nfse::TRUDaNFSeX componente;
  ::fiscal::TRUDaNFSeXDANFSeRL danfse;
  danfse.setRUDaNFSe(&componente);
  PedidoNFSe p;
  p.documento = v.documento;
  p.numero = v.numero;
  p.perguntar = perguntar;
  p.frenteCaixa = frenteCaixa;
  p.opcoes = OpcoesNFSeInstalacao();
  // Captures the form and `p` by reference, which holds because EmiteNFSeVenda runs inside this
  // function while both are alive.
  p.imprime = [&](nfse::TRUDaNFSeX&) { ImprimeNFSe(c, danfse, p.opcoes.instalacao, false); };
  if (localiza) {
    // No day is passed here, so this call gives the list no reason to change its period. trazVenda
    // below passes the sale's day, unless it is null.
    p.mostraVenda = [localiza](const std::string& d, const std::string& n) { localiza(d, n, std::nullopt); };
    p.trazVenda = [localiza](const std::string& d, const std::string& n, const rtl::Date& dia) {
      return localiza(d, n, dia.isNull() ? std::nullopt : std::optional<rtl::Date>(dia));
    };
  }
  p.enviaEmail = std::move(enviaEmail);
  // The wait screen counts the seconds while the screen keeps answering.
  p.aguarda = [](int segundos) {
    auto w = ui::openWait("Processando lote de NFS-e junto a sua prefeitura aguarde...");
    for (int i = 0; i < segundos; ++i) {
      w->setProgress(i, segundos);
      // A local event loop that the timer ends after a second, where a plain sleep would freeze
      // the window. For 3 seconds it runs three times, showing 0, 1 and 2 of 3, and the line after
      // the loop shows 3 of 3.
      QEventLoop laco;
      QTimer::singleShot(1000, &laco, &QEventLoop::quit);
      laco.exec();
    }
    w->setProgress(segundos, segundos);
  };
  try {
    // Every result other than Parada counts as success, so a reprint also returns true.
    return EmiteNFSeVenda(c, componente, p) != Resultado::Parada;
  } catch (const std::exception& e) {
    ui::showError("emitir a NFS-e Venda", e.what());
    return false;
  }
}

bool CancelaNFSeDocumento(db::Connection& c, const VendaFiscal& v, const std::string& tela) {
  if (!VerificaPermissao(c, "Botao Emitir NFS-e", tela)) return false;
  nfse::TRUDaNFSeX componente;
  ::fiscal::TRUDaNFSeXDANFSeRL danfse;
  danfse.setRUDaNFSe(&componente);
  PedidoCancelamentoNFSe p;
  p.documento = v.documento;
  p.numero = v.numero;
  p.opcoes = OpcoesNFSeInstalacao();
  // Same printing path as the issue, with the cancelled stamp switched on for this print.
  p.imprime = [&](nfse::TRUDaNFSeX&) { ImprimeNFSe(c, danfse, p.opcoes.instalacao, true); };
  try {
    return CancelaNFSeVenda(c, componente, p);
  } catch (const std::exception& e) {
    ui::showError("cancelar a NFS-e Venda", e.what());
    return false;
  }
}

void SubstituiNFSeDocumento(db::Connection& c, const VendaFiscal& v, const std::string& tela) {
  if (!VerificaPermissao(c, "Botao Emitir NFS-e", tela)) return;
  if (!VendaLivre(c, v.numero)) return;
  // The component setting below is read only for a sale that has a service. Each check that fails
  // ends the command with nothing recorded.
  if (!lib::ExisteServico(c, v.documento, v.numero)) {
    ui::showMessage("Não existe nenhum serviço lançado nesta venda.", ui::Icon::Exclamation);
    return;
  }
  if (lib::RetornaValorCampo(c, "Componente", "tnfse", "Controle", "1") != "RUDaNFSe") {
    ui::showMessage("Cancelamento não implementado para esse componente.", ui::Icon::Exclamation);
    return;
  }
  ui::showMessage("A substituição de NFS-e pelo componente RUDaNFSe não está disponível nesta versão.",
                  ui::Icon::Exclamation);
}

}  // namespace vendas::fiscal
