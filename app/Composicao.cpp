#include "app/Composicao.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QLocale>

#include "access/Permissao.h"
#include "app/AcoesUtilitarias.h"
#include "app/DmBase.h"
#include "app/FConfiguracao.h"
#include "app/FInicio.h"
#include "app/Logotipos.h"
#include "app/ScriptsReferencia.h"
#include "app/TelasConfiguracao.h"
#include "app/ValoresSistema.h"
#include "lib/ArquivosBancarios.h"
#include "lib/ArquivosNuvem.h"
#include "lib/ConsultaCampo.h"
#include "lib/AtualizaPacotesNuvem.h"
#include "lib/FazBackup.h"
#include "lib/system_helpers.h"
#include "platform/db/schema.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/ConsultaGTIN.h"
#include "registry/customers/TelasCliente.h"
#include "registry/products/TelasProduto.h"
#include "registry/staff/TelasEquipe.h"
#include "access/empresa/FDadosEmpresa.h"
#include "access/empresa/TelasEmpresa.h"
#include "sales/TelasVendas.h"

#include <QSystemTrayIcon>

namespace app {
namespace fs = std::filesystem;

namespace {

rtl::Date dataCompilacao() {
  const QDate d = QLocale::c().toDate(QString(__DATE__).simplified(), "MMM d yyyy");
  return d.isValid() ? rtl::Date{d.year(), d.month(), d.day()} : rtl::Date{};
}

// One value of the first row of `tabela`, or empty text when the database lacks the
// column or the table has no row.
std::string primeiro(db::Connection& c, const char* tabela, const char* coluna) {
  if (!schema::columnExists(c, tabela, coluna)) return {};
  const auto r = c.query(std::string("SELECT ") + db::quoteIdentifier(coluna) + " AS v FROM " +
                         db::quoteIdentifier(tabela) + " ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["v"].asString();
}

}  // namespace

void LigaDataModule(TDm_Base& dm, Componentes& c) {
  ConfiguracaoAlterada() = [&dm](const std::string& chave, const std::optional<std::string>& valor) {
    dm.AplicaConfiguracao(chave, valor);
  };
  dm.FazBackup = [](TDm_Base& d, const fs::path& pasta) {
    return lib::FazBackup(d.ZConnection1.params(), d.CaminhoPadraoVorlen, pasta);
  };
  dm.BaixaScript = [&c](const std::string& arquivo) {
    // Fetched from the maker's "down" folder with the list of scripts signed by the
    // update key; the checksum comes from that list, never from the download itself.
    return BaixaScriptAssinado(c.IdFTP1, LeContasInstalacao().Ftp, LeAjuste(ajuste::AtualizacaoChavePublica),
                               arquivo, os::tempFolder());
  };
  dm.AtualizaArquivosNuvem = [&c](TDm_Base& d) {
    lib::ContextoNuvem ctx{d.ZConnection1, d.ZConnectionAdm, c.IdFTP1, LeContasInstalacao().Ftp,
                           d.CaminhoPadraoVorlen, {}, {}};
    lib::AtualizaPacotesPendentes(ctx);
  };
  ConfiguraAutoUpdate(c.AutoUpdate1);
  dm.ExecutaAtualizacao = [&c](TDm_Base& d) {
    bool termina = false;
    AssociaVersaoOnLine(c.AutoUpdate1, d.VersaoSistemaOnLine);
    c.AutoUpdate1.OptionalUpdate = false;
    c.AutoUpdate1.UpdateMessage =
        "Há uma nova versão do Vorlen disponível.\r\nDeseja que a atualização automática seja iniciada agora?";
    c.AutoUpdate1.OnTerminate = [&termina] { termina = true; };
    try {
      c.AutoUpdate1.Execute();
    } catch (const std::exception& e) {
      ui::showError("atualizar o sistema", e.what());
      return true;
    }
    return termina;
  };
}

void RegistraTelas(TDm_Base& dm) {
  // The user and role screens are registered by the data module itself, before its login.
  registerConfigScreens(dm.ZConnection1);
  // "Sobre o Sistema": the start picture with its exit button.
  ui::registerScreen("TF_Inicio", [](QWidget* parent) { return new TF_Inicio(parent); });
  produtos::registraTelasProduto(dm.ZConnection1);
  clientes::registraTelasCliente(
      dm.ZConnection1,
      [&dm] {
        return OpcoesCliente{dm.TipoSistema, dm.TipoVeiculo, dm.ConsultaCNPJMecanismo, &dm.ClienteCadastroLimiteConsulta};
      },
      [&dm] { return OpcoesConCliente{dm.TipoSistema, &dm.ConsultaCliente, &dm.ClienteConsultaLimiteConsulta}; });
  equipe::registraTelasEquipe(dm.ZConnection1);
  empresa::registerEmpresaScreens(dm.ZConnection1);
  vendas::registraTelasVendas(dm.ZConnection1);
}

DadosPrincipal DadosDaJanela(TDm_Base& dm) {
  DadosPrincipal d;
  d.conn = &dm.ZConnection1;
  d.TipoSistema = dm.TipoSistema;
  d.NomeBD = dm.NomeBD;
  d.BackupLocal = dm.BackupLocal;
  d.Leitor = dm.LeitorBimetricoDigital;
  auto& c = dm.ZConnection1;
  d.Empresa = primeiro(c, "tempresa", "Empresa");
  d.EmailEmpresa = primeiro(c, "tempresa", "Email");
  d.EmailEmpresaNulo = d.EmailEmpresa.empty();
  d.CnpjEmpresa = primeiro(c, "tempresa", "CNPJ");
  d.TEmpresaCidade = primeiro(c, "tempresa", "Cidade");
  d.TEmpresaEstado = primeiro(c, "tempresa", "Estado");
  d.IBPTax = primeiro(c, "tconf", "IBPTax");
  d.Fipe = primeiro(c, "tconf", "Fipe");
  return d;
}

void LigaJanelaPrincipal(TF_Principal& janela, TDm_Base& dm, Componentes& c) {
  auto& conn = dm.ZConnection1;
  TF_DadosEmpresa::EnviaLogotipoNuvem = [&dm, &c] {
    lib::ContextoNuvem ctx{dm.ZConnection1, dm.ZConnectionAdm, c.IdFTP1, LeContasInstalacao().Ftp,
                           dm.CaminhoPadraoVorlen, {}, {}};
    lib::EnviaLogotipoNuvem(ctx);
  };
  produtos::AvisoBandeja() = [&janela](const std::string& titulo, const std::string& texto, bool erro) {
    if (janela.TrayIcon1)
      janela.TrayIcon1->showMessage(QString::fromStdString(titulo), QString::fromStdString(texto),
                                    erro ? QSystemTrayIcon::Critical : QSystemTrayIcon::Warning);
  };
  auto escolhe = [&janela](const std::string& sugerido) -> std::optional<fs::path> {
    const QString pasta = QFileDialog::getExistingDirectory(&janela, QString::fromStdString(sugerido));
    if (pasta.isEmpty()) return std::nullopt;
    return fs::path(pasta.toStdString());
  };
  auto baixaPacote = [&dm, &c](const fs::path& pasta) {
    lib::ContextoNuvem ctx{dm.ZConnection1, dm.ZConnectionAdm, c.IdFTP1, LeContasInstalacao().Ftp,
                           dm.CaminhoPadraoVorlen, {}, {}};
    lib::BaixaArquivoNuvem(ctx, "Vorlen_Rede.zip", pasta, true, true);
  };
  janela.DefineAcao("Atualizar1", [&dm, &c] {
    c.AutoUpdate1.OnTerminate = [] { QCoreApplication::quit(); };
    Atualizar1Click(c.AutoUpdate1, dm.ZConnectionAdm, dataCompilacao(), dm.VersaoSistemaOnLine);
  });
  janela.DefineAcao("PublicaAtualizacao", [&conn, &c] {
    // Publishing has no function of its own in the catalogue: it takes the main window's
    // "Botao Alterar".
    if (!VerificaPermissao(conn, "Botao Alterar", "TF_Principal")) return;
    PublicaVersao(c.AutoUpdate1);
  });
  // The fiscal prints that show the logo come with their own area; the files are ready.
  janela.DefineAcao("CarregaLogotipos", [&dm] { AtualizaLogotipos(dm.ZConnection1, dm.CaminhoPadraoVorlen); });
  janela.DefineAcao("VerificaArquivosBancarios", [&conn] {
    lib::VerificaArquivoRemessaRetornoParado(conn, lib::RetornaConfiguracao(conn, "AvisoArquivoRemessaParadoNaPasta"),
                                             lib::RetornaConfiguracao(conn, "AvisoArquivoRetornoParadoNaPasta"));
  });
  janela.DefineAcao("ConsultarCNPJ1", [&dm] { ConsultarCNPJ1Click(dm.ConsultaCNPJMecanismo); });
  janela.DefineAcao("Consultarnositeestadual1", [] { Consultarnositeestadual1Click(ModoSAT); });
  janela.DefineAcao("Linksuteis2", [] { AbrePagina(PaginaExterna::PortalNFe); });
  janela.DefineAcao("Consultarnositenacional2", [] { AbrePagina(PaginaExterna::PortalMDFe); });
  janela.DefineAcao("ComprarCertificado1", [] { AbrePagina(PaginaExterna::ComprarCertificado); });
  janela.DefineAcao("ReagendarVideoconferncia1", [] { AbrePagina(PaginaExterna::ReagendarVideoconferencia); });
  janela.DefineAcao("LIberarPorta", [&conn] { LIberarPortaClick(conn); });
  janela.DefineAcao("AbrirEncaminhamentoDaPorta", [&conn] { AbrirEncaminhamentoDaPortaClick(conn); });
  janela.DefineAcao("SalvarParaAcessarRedeLocal",
                    [&conn, escolhe, baixaPacote] { SalvarParaAcessarRedeLocalClick(conn, escolhe, baixaPacote); });
  janela.DefineAcao("SalvarParaAcessarRemotamente", [&conn, escolhe, baixaPacote] {
    SalvarParaAcessarRemotamenteClick(conn, escolhe, baixaPacote);
  });
}

}  // namespace app
