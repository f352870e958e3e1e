#include "app/Composicao.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileDialog>
#include <QLocale>
#include <QStatusBar>
#include <QTime>
#include <QTreeWidget>

#include "access/Permissao.h"
#include "company/TelasFilial.h"
#include "app/FSenhaMySQL.h"
#include "app/TimersPrincipal.h"
#include "jobs/ExportaNuvem.h"
#include "jobs/ReplicacaoFilial.h"
#include "app/AcoesUtilitarias.h"
#include "app/DmBase.h"
#include "app/FConfiguracao.h"
#include "app/FGeral.h"
#include "app/FInicio.h"
#include "app/ImpressoraExtrato.h"
#include "app/Logotipos.h"
#include "app/ScriptsReferencia.h"
#include "app/TelasConfiguracao.h"
#include "app/ValoresSistema.h"
#include "lib/ArquivosBancarios.h"
#include "lib/ImpressoraExtratoFiscal.h"
#include "lib/ArquivosNuvem.h"
#include "lib/ConsultaCampo.h"
#include "lib/ConfiguraSSLFiscal.h"
#include "lib/AtualizaPacotesNuvem.h"
#include "lib/FazBackup.h"
#include "lib/RestauraBackup.h"
#include "lib/system_helpers.h"
#include "lib/validators.h"
#include "platform/db/schema.h"
#include "platform/devices/modem.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "registry/products/ConsultaGTIN.h"
#include "registry/customers/TelasCliente.h"
#include "registry/products/TelasProduto.h"
#include "registry/staff/TelasEquipe.h"
#include "company/FDadosEmpresa.h"
#include "company/FEnvioOrcam.h"
#include "company/TelasEmpresa.h"
#include "registry/stock/TelasEstoque.h"
#include "registry/suppliers/TelasFornecedor.h"
#include "company/TelasManutencao.h"
#include "app/ContasInstalacao.h"

#include <QSystemTrayIcon>
#include <QThread>
#include <QTreeWidget>
#include <type_traits>

#include "app/TimersPrincipal.h"
#include "jobs/AssociaCotacaoVenda.h"
#include "jobs/Avisos.h"
#include "jobs/IniciaTarefa.h"
#include "platform/secrets/secrets.h"
#include "jobs/MalaEmailAuto.h"
#include "jobs/MalaSMSAuto.h"
#include "lib/EnviaSMS.h"
#include "jobs/TarefasBackup.h"
#include "registry/customers/MalaDireta.h"
#include <thread>
#include "lib/system_helpers_qt.h"
#include "sales/TelasVendas.h"
#include "sales/fiscal/TelaFiscal.h"
#include "sales/relatorios/TelasRelatoriosVenda.h"
#include "finance/marketing/TelasMarketing.h"
#include "sales/TelasTEF.h"
#include "sales/SaidaCaixa.h"
#include "finance/payables/TelasPagar.h"
#include "finance/compras/TelasCompras.h"
#include "fiscalscreens/FDFeExportar.h"
#include "fiscalscreens/TelasConfigFiscal.h"
#include "finance/compl/TelasCompl.h"
#include "finance/receivables/TelasReceber.h"
#include "finance/cartoes/TelasCartoes.h"
#include "finance/cheques/TelasCheques.h"
#include "access/Logado.h"
#include "sales/TelasPagamento.h"
#include "finance/boletos/TelasBoletos.h"
#include "registry/customers/contratos/TelasContrato.h"
#include "app/InutilizaNumeracao.h"
#include "app/AbreXmlFiscal.h"
#include "app/NFSeAcoesFiscais.h"
#include "app/CancelaNFeXml.h"
#include "fiscal/impressao/RUDaNFeDANFEClass.h"
#include "fiscal/print/RUDaDFeReport.h"
#include "sales/ImpressoraCupom.h"
#include "finance/ponto/TelasPonto.h"
#include "sales/credits/TelasCreditos.h"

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

net::SmtpAccount contaMail(const ContasInstalacao& a) {
  net::SmtpAccount m;
  m.host = a.MailHost;
  m.port = a.MailPorta.empty() ? 25 : std::atoi(a.MailPorta.c_str());
  m.security = a.MailAutentica == "SSL"   ? net::SmtpSecurity::Tls
               : a.MailAutentica == "SIM" ? net::SmtpSecurity::StartTls
                                          : net::SmtpSecurity::None;
  m.user = a.MailUsuario;
  m.password = a.MailSenha;
  return m;
}

// Runs `f` on the thread of `alvo` (the user-interface thread) and waits for it.
template <typename F>
auto naTela(QObject* alvo, F f) {
  using R = decltype(f());
  if (QThread::currentThread() == alvo->thread()) return f();
  if constexpr (std::is_void_v<R>) {
    QMetaObject::invokeMethod(alvo, f, Qt::BlockingQueuedConnection);
  } else {
    R r{};
    QMetaObject::invokeMethod(alvo, [&r, &f] { r = f(); }, Qt::BlockingQueuedConnection);
    return r;
  }
}

}  // namespace

// The job's reports on the main window: the e-mail job list, the tray icon, the
// certificate notice's question and the job's own timer.
jobs::RelatoTarefa RelatoNaJanela(TF_Principal& janela, const std::string& timer, bool sms) {
  jobs::RelatoTarefa r;
  QObject* alvo = &janela;
  QTreeWidget* lista = sms ? janela.ListViewMalaSMS : janela.ListViewMalaEmail;
  r.adicionaLinha = [lista, alvo](const std::string& estado, const std::string& texto) {
    return naTela(alvo, [&] {
      new QTreeWidgetItem(lista, {QString::fromStdString(estado), QString::fromStdString(texto)});
      return lista->topLevelItemCount() - 1;
    });
  };
  r.alteraLinha = [lista, alvo](int linha, const std::string& estado, const std::string& texto) {
    naTela(alvo, [&] {
      if (QTreeWidgetItem* i = lista->topLevelItem(linha)) {
        i->setText(0, QString::fromStdString(estado));
        i->setText(1, QString::fromStdString(texto));
      }
    });
  };
  r.balao = [&janela, alvo](bool aviso, const std::string& titulo, const std::string& texto) {
    naTela(alvo, [&] {
      if (janela.TrayIcon1)
        janela.TrayIcon1->showMessage(QString::fromStdString(titulo), QString::fromStdString(texto),
                                      aviso ? QSystemTrayIcon::Warning : QSystemTrayIcon::Information);
    });
  };
  r.pergunta = [alvo](const std::string& texto, ui::Icon icone) {
    return naTela(alvo, [&] {
      return ui::service().ask({ui::kCaption, texto, icone, ui::Buttons::YesNo}) == ui::Answer::Yes;
    });
  };
  r.intervaloTimer = [&janela, alvo, timer](int ms) {
    naTela(alvo, [&] {
      if (janela.timers()) janela.timers()->SetInterval(timer, ms);
    });
  };
  r.ativaTimer = [&janela, alvo, timer](bool ligado) {
    naTela(alvo, [&] {
      if (janela.timers()) janela.timers()->SetEnabled(timer, ligado);
    });
  };
  return r;
}

namespace {

// A background job whose installation settings cannot be read (a secret sealed with a
// key this workstation lacks) says so in its list instead of ending the program.
jobs::Corpo ComContas(TF_Principal& janela, const char* timer, bool sms, std::function<void()> corpo) {
  return [&janela, timer, sms, corpo = std::move(corpo)] {
    try {
      corpo();
    } catch (const secrets::MissingKey& e) {
      const auto r = RelatoNaJanela(janela, timer, sms);
      if (r.adicionaLinha) r.adicionaLinha("Erro", e.what());
    }
  };
}

// The failures of the replication and cloud workers on the main window: a row of the
// e-mail job list with the time it arrived, and the tray's error balloon. Neither waits for
// the user-interface thread: the rows are never changed afterwards.
jobs::RelatoTarefa RelatoErrosNaJanela(TF_Principal& janela) {
  jobs::RelatoTarefa r;
  r.adicionaLinha = [&janela](const std::string& estado, const std::string& texto) {
    QMetaObject::invokeMethod(&janela, [&janela, estado, texto] {
      if (!janela.ListViewMalaEmail) return;
      const QString quando = QTime::currentTime().toString("HH:mm:ss");
      new QTreeWidgetItem(janela.ListViewMalaEmail,
                          {QString::fromStdString(estado), quando + " " + QString::fromStdString(texto)});
    });
    return -1;
  };
  r.balaoErro = [&janela](const std::string& titulo, const std::string& texto) {
    QMetaObject::invokeMethod(&janela, [&janela, titulo, texto] {
      if (janela.TrayIcon1)
        janela.TrayIcon1->showMessage(QString::fromStdString(titulo), QString::fromStdString(texto),
                                      QSystemTrayIcon::Critical);
    });
  };
  return r;
}

}  // namespace

lib::ContatosFabricante ContatosDoFabricante() {
  const ContasInstalacao a = LeContasInstalacao();
  lib::ContatosFabricante c;
  c.site = LeAjuste(ajuste::PaginaSite);
  c.videoInstalacao = LeAjuste(ajuste::VideoInstalacao);
  c.videoPrimeirosPassos = LeAjuste(ajuste::VideoPrimeirosPassos);
  c.canalVideos = LeAjuste(ajuste::CanalVideos);
  c.telefones = a.TelefonesSuporte;
  c.emailSuporte = LeAjuste(ajuste::SuporteEmail);
  c.paginaCertificado = LeAjuste(ajuste::PaginaCertificado);
  return c;
}

acesso::ContextoBackup ContextoBackupDe(TDm_Base& dm, Componentes& c) {
  const ContasInstalacao a = LeContasInstalacao();
  acesso::ContextoBackup x;
  x.conn = &dm.ZConnection1;
  x.CaminhoPadraoVorlen = dm.CaminhoPadraoVorlen;
  x.TempWindows = dm.TempWindows;
  x.IdFTP1 = &c.IdFTP1;
  x.ftp = a.Ftp;
  x.CodigoInstalacao = LeAjuste(ajuste::CodigoInstalacao);
  x.ChaveBackup = LeAjuste(ajuste::ChaveBackup);
  x.mail = contaMail(a);
  x.MailUsuario = a.MailUsuario;
  x.contatos = ContatosDoFabricante();
  return x;
}

void LigaDataModule(TDm_Base& dm, Componentes& c) {
  // The cash-desk check after the login: its screens come from the sales registry.
  dm.VerificaCicloCaixa = [](TDm_Base& d) {
    vendas::registraTelasVendas(d.ZConnection1);
    return vendas::VerificaCicloInicial(d.ZConnection1, [] { return rtl::DateTime::now(); }, PapelLogado);
  };
  ConfiguracaoAlterada() = [&dm](const std::string& chave, const std::optional<std::string>& valor) {
    dm.AplicaConfiguracao(chave, valor);
  };
  dm.FazBackup = [](TDm_Base& d, const fs::path& pasta) {
    return lib::FazBackup(d.ZConnection1.params(), d.CaminhoPadraoVorlen, pasta);
  };
  dm.RestauracaoPendente = [](TDm_Base& d) {
    db::ConnectParams p = d.ZConnection1.params();
    p.database = d.NomeBD;
    return lib::OfereceRestauracaoPendente(p, {d.TempWindows, d.CaminhoPadraoVorlen, LeAjuste(ajuste::ChaveBackup)},
                                           rtl::DateTime::now());
  };
  dm.BaixaScript = [&c](const std::string& arquivo) {
    // Fetched from the maker's "down" folder with the list of scripts signed by the
    // update key; the checksum comes from that list, never from the download itself.
    return BaixaScriptAssinado(c.IdFTP1, LeContasInstalacao().Ftp, LeAjuste(ajuste::AtualizacaoChavePublica),
                               arquivo, os::tempFolder());
  };
  dm.AtualizaArquivosNuvem = [&c](TDm_Base& d) {
    lib::ContextoNuvem ctx{d.ZConnection1, d.ZConnectionAdm, c.IdFTP1, LeContasInstalacao().Ftp,
                           d.CaminhoPadraoVorlen, {}, {}, LeAjuste(ajuste::AtualizacaoChavePublica)};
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
  // The branch switch restarts the program the way a server password change does: the new
  // copy starts once this one has let go of the instance lock.
  acesso::registraTelasFilial(dm.ZConnection1, [] {
    ReiniciarPrograma = true;
    QCoreApplication::quit();
  });
  acesso::registraTelaProdNuvem(dm.ZConnection1, dm.ZConnectionGeral);
  fornecedores::registraTelasFornecedor(dm.ZConnection1);
  estoque::registraTelasEstoque(dm.ZConnection1);
  vendas::registraTelasVendas(dm.ZConnection1);
  vendas::registraTelasTEF(dm.ZConnection1);
  relvenda::registraTelasRelatoriosVenda(dm.ZConnection1);
  marketing::registraTelasMarketing(dm.ZConnection1);
  pagar::registraTelasPagar(dm.ZConnection1);
  compras::registraTelasCompras(dm.ZConnection1);
  configfiscal::registraTelasConfigFiscal(dm.ZConnection1, [&dm] {
    const auto a = LeContasInstalacao();
    return configfiscal::ContextoDFe{empresa::ContaPadrao{contaMail(a), a.MailUsuario}, a.Ftp,
                                     LeAjuste(ajuste::CodigoInstalacao).substr(0, 6), lib::ModoSATDaEmpresa(dm.ZConnection1)};
  });
  complementar::registraTelasCompl(dm.ZConnection1);
  receber::registraTelasReceber(dm.ZConnection1);
  cartoes::registraTelasCartoes(dm.ZConnection1);
  cheques::registraTelasCheques(dm.ZConnection1);
  vendas::registraTelasPagamento(dm.ZConnection1);
  creditos::registraTelasCreditos(dm.ZConnection1);
  // The time clock: its time server, and the e-signature service with the partner account
  // that creates the installation's company and the company administrator's password.
  ponto::registraTelasPonto(dm.ZConnection1, [&dm] {
    static constexpr AjusteInstalacao ServidorHora{"VORLEN_PONTO_SERVIDOR_HORA", "a.ntp.br", false};
    static constexpr AjusteInstalacao AssinaturaUrl{"VORLEN_ASSINATURA_URL", "", false};
    static constexpr AjusteInstalacao AssinaturaParceiro{"VORLEN_ASSINATURA_TOKEN_PARCEIRO", "", true};
    static constexpr AjusteInstalacao AssinaturaSenha{"VORLEN_ASSINATURA_SENHA_ADMINISTRADOR", "", true};
    ponto::ContextoPonto x;
    x.leitor = dm.LeitorBimetricoDigital;
    x.sntp.servidor = LeAjuste(ServidorHora);
    x.assinatura.servico.base = LeAjuste(AssinaturaUrl);
    x.assinatura.tokenParceiro = LeAjuste(AssinaturaParceiro);
    x.assinatura.senhaAdministrador = LeAjuste(AssinaturaSenha);
    x.assinatura.pasta = dm.CaminhoPadraoVorlen;
    x.assinatura.tokenProcesso = &SignToken;
    return x;
  });
  // The bank agreements and the slips of payments and receivables, with the re-send's
  // mail account, SMS gateway and closing block.
  boletos::registraTelasBoletos(dm.ZConnection1, [&dm] {
    const ContasInstalacao a = LeContasInstalacao();
    boletos::ContextoBoletos x;
    x.caminhoPadrao = dm.CaminhoPadraoVorlen;
    x.reenvio.contaPadrao = empresa::ContaPadrao{contaMail(a), a.MailUsuario};
    x.reenvio.sms.gateway = {LeAjuste(ajuste::SmsGatewayUrl), LeAjuste(ajuste::SmsGatewayToken), {}};
    if (!a.Sms.host.empty()) x.reenvio.sms.central = a.Sms;
    x.reenvio.mecanismoSMS = dm.MalaSMSMecanismo;
    x.reenvio.suporte = LeAjuste(ajuste::PaginaSuporte);
    x.reenvio.site = LeAjuste(ajuste::PaginaSite);
    x.reenvio.videos = LeAjuste(ajuste::CanalVideos);
    if (!a.TelefonesSuporte.empty()) x.reenvio.telefone1 = a.TelefonesSuporte.front();
    if (a.TelefonesSuporte.size() > 1) x.reenvio.telefone2 = a.TelefonesSuporte[1];
    return x;
  });
  // The contracts, billed against the maker's central database.
  contratos::registraTelasContrato(dm.ZConnection1, [&dm] {
    return contratos::ContextoContrato{dm.ZConnectionAdm, LeAjuste(ajuste::HostInternet), LeContasInstalacao().Ftp};
  });
  empresa::registraTelaEnvioEmail(
      dm.ZConnection1,
      [] {
        const ContasInstalacao a = LeContasInstalacao();
        return empresa::ContaPadrao{contaMail(a), a.MailUsuario};
      },
      [] {
        const ContasInstalacao a = LeContasInstalacao();
        jobs::ContextoHTML x;
        x.siteFabricante = LeAjuste(ajuste::PaginaSite);
        x.telefoneSuporte = a.TelefonesSuporte.empty() ? std::string() : a.TelefonesSuporte.front();
        x.CodigoInstalacao = LeAjuste(ajuste::CodigoInstalacao);
        x.macAddress = lib::RetornaMacAddress();
        return x;
      });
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

lib::FontePreparoImpressoraExtrato LigaImpressoraExtrato(TDm_Base& dm) {
  return lib::FontePreparoImpressoraExtrato([&dm](fiscal::TRUDaDFeReport& p, int& largura) {
    ConfiguraImpressoraExtratoSAT(dm.ZConnection1,
                                  {dm.ImpressoraExtratoSATMFENomeImpressora, dm.ImpressoraExtratoSATMFELarguraBobina,
                                   dm.ImpressoraExtratoSATMFEMargemSuperior, dm.ImpressoraExtratoSATMFEMargemInferior,
                                   dm.ImpressoraExtratoSATMFEMargemEsquerda, dm.ImpressoraExtratoSATMFEMargemDireita},
                                  p, largura, [](const std::string& nome) {
                                    return vendas::ImpressoraInstalada(nome, vendas::ImpressorasDoSistema());
                                  });
  });
}

void LigaJanelaPrincipal(TF_Principal& janela, TDm_Base& dm, Componentes& c) {
  auto& conn = dm.ZConnection1;
  // With a list of a cluster's nodes: the one in use stopped answering and the connection
  // moved to the next.
  conn.aoTrocarServidor([&janela](const std::string& servidor) {
    janela.statusBar()->showMessage(QString::fromStdString("Conectado ao servidor " + servidor +
                                                           " (o anterior não respondeu)."));
  });
  janela.FechamentoDeixadoEncerra = [&conn] {
    return vendas::EncerraAposFechamento(conn, rtl::DateTime::now(), PapelLogado);
  };
  // A tax-burden table missing when a note is issued is fetched from the cloud server.
  vendas::fiscal::BaixaTabelaIBPT() = [&dm, &c] {
    try {
      lib::ContextoNuvem ctx{dm.ZConnection1, dm.ZConnectionAdm, c.IdFTP1, LeContasInstalacao().Ftp,
                             dm.CaminhoPadraoVorlen, {}, {}, LeAjuste(ajuste::AtualizacaoChavePublica)};
      return lib::AtualizaTabelaIBPTax(ctx);
    } catch (const std::exception& e) {
      ui::showError("efetuar download da tabela IBPTax", e.what());
      return false;
    }
  };
  TF_DadosEmpresa::EnviaLogotipoNuvem = [&dm, &c] {
    lib::ContextoNuvem ctx{dm.ZConnection1, dm.ZConnectionAdm, c.IdFTP1, LeContasInstalacao().Ftp,
                           dm.CaminhoPadraoVorlen, {}, {}, LeAjuste(ajuste::AtualizacaoChavePublica)};
    lib::EnviaLogotipoNuvem(ctx);
  };
  // The replication and cloud workers report their failures to the job list and the tray.
  const jobs::RelatoTarefa erros = RelatoErrosNaJanela(janela);
  jobs::RelatoSegundoPlano() = erros;
  // The branch replication workers: each run opens its own connections with the main
  // connection's parameters (read now; a branch switch restarts the program).
  const db::ConnectParams parametros = conn.params();
  jobs::RegistraReplicacaoFilial(
      [parametros, erros] {
        jobs::ContextoReplicacao ctx;
        ctx.local = parametros;
        ctx.relato = erros;
        return ctx;  // the company's own number is read by the run from its own connection
      },
      [&janela](bool ativo) {
        QMetaObject::invokeMethod(&janela, [&janela, ativo] {
          auto* t = janela.timers();
          if (!t) return;
          if (ativo) {
            t->SetInterval(principal::kTimerAtualizaFilial, 3600000);
            t->SetEnabled(principal::kTimerAtualizaFilial, true);
          } else {
            t->SetEnabled(principal::kTimerAtualizaFilial, false);
          }
        });
      });
  // The cloud registry workers, on the cloud connection's settings.
  const db::ConnectParams geral = dm.ZConnectionGeral;
  jobs::RegistraExportacaoNuvem([parametros, geral, erros] {
    jobs::ContextoNuvem ctx;
    ctx.local = parametros;
    ctx.nuvem = geral;
    ctx.relato = erros;
    return ctx;
  });
  // The general settings screen stored the business type: its cloud update starts for an
  // installation whose code at the maker has the 14 digits; another ends there silently.
  // A code sealed with a key this workstation lacks is said by the job itself.
  AtualizaGeralRamoNegocio() = [&conn](const std::string&, const std::string&) {
    try {
      if (!lib::VerificaCNPJNumerico(jobs::CodigoInstalacaoLocal(conn))) return;
    } catch (const secrets::MissingKey&) {
    } catch (const std::exception&) {
      return;
    }
    jobs::IniciaTarefa("TAtualizaGeralRamoNegocio");
  };
  // The association of each saved sale with its quotations, on its own worker; the
  // company's number is read when the sale is saved.
  jobs::RegistraAssociaCotacaoVenda([parametros, erros, &conn] {
    jobs::ContextoAssocia ctx;
    ctx.local = parametros;
    ctx.cnpjEmpresa = primeiro(conn, "tempresa", "CNPJ");
    ctx.relato = erros;
    return ctx;
  });
  acesso::registraTelasManutencao(conn, [&dm, &c] { return ContextoBackupDe(dm, c); });
  // The backup jobs and the notices, started by the main window's timers.
  auto ambienteBackup = [&dm, &janela](const char* timer) {
    const ContasInstalacao a = LeContasInstalacao();
    jobs::AmbienteBackup x;
    x.conexao = dm.ZConnection1.params();
    x.CaminhoPadraoVorlen = dm.CaminhoPadraoVorlen;
    x.ftp = a.Ftp;
    x.CodigoInstalacao = LeAjuste(ajuste::CodigoInstalacao);
    x.ChaveBackup = LeAjuste(ajuste::ChaveBackup);
    x.mail = contaMail(a);
    x.MailUsuario = a.MailUsuario;
    x.contatos = ContatosDoFabricante();
    x.relato = RelatoNaJanela(janela, timer);
    return x;
  };
  jobs::RegistraTarefa("TUploadBackupFTP", ComContas(janela, principal::kTimerUploadBackupFTP, false, [ambienteBackup] {
                         jobs::UploadBackupFTP(ambienteBackup(principal::kTimerUploadBackupFTP));
                       }));
  jobs::RegistraTarefa("TEnviaBackupEmail", ComContas(janela, principal::kTimerEnviaBackupEmail, false, [ambienteBackup] {
                         jobs::EnviaBackupEmail(ambienteBackup(principal::kTimerEnviaBackupEmail));
                       }));
  auto ambienteMala = [&dm, &janela](const char* timer) {
    const ContasInstalacao a = LeContasInstalacao();
    jobs::AmbienteMala x;
    x.conexao = dm.ZConnection1.params();
    x.mailPadrao = contaMail(a);
    x.MailUsuario = a.MailUsuario;
    x.html.siteFabricante = LeAjuste(ajuste::PaginaSite);
    x.html.telefoneSuporte = a.TelefonesSuporte.empty() ? std::string() : a.TelefonesSuporte.front();
    x.html.CodigoInstalacao = LeAjuste(ajuste::CodigoInstalacao);
    x.html.macAddress = lib::RetornaMacAddress();
    if (timer) x.relato = RelatoNaJanela(janela, timer);
    return x;
  };
  auto ambienteSMS = [&dm, &janela, &c](const char* timer) {
    const ContasInstalacao a = LeContasInstalacao();
    jobs::AmbienteMalaSMS x;
    x.conexao = dm.ZConnection1.params();
    x.sms.gateway = {LeAjuste(ajuste::SmsGatewayUrl), LeAjuste(ajuste::SmsGatewayToken), {}};
    if (!a.Sms.host.empty()) x.sms.central = a.Sms;
    x.relato = RelatoNaJanela(janela, timer, true);
    x.modem = &devices::ModemSMS();  // the one the company screen activates
    x.modemUso = &c.RUDaSMS1Uso;
    return x;
  };
  // The campaign senders with the installation's accounts, the SMS gateway and central copy,
  // the workstation's modem under the SMS jobs' lock and the jobs' timers.
  marketing::registraTelasMarketing(conn, [&janela, &c] {
    static constexpr AjusteInstalacao SmsAlcance{"VORLEN_SMS_HOST_INTERNET", "", false};
    const ContasInstalacao a = LeContasInstalacao();
    marketing::ContextoMala x;
    x.contaPadrao = empresa::ContaPadrao{contaMail(a), a.MailUsuario};
    x.html.siteFabricante = LeAjuste(ajuste::PaginaSite);
    x.html.telefoneSuporte = a.TelefonesSuporte.empty() ? std::string() : a.TelefonesSuporte.front();
    x.html.CodigoInstalacao = LeAjuste(ajuste::CodigoInstalacao);
    x.html.macAddress = lib::RetornaMacAddress();
    x.publicaLogotipo = [] {
      if (TF_DadosEmpresa::EnviaLogotipoNuvem) TF_DadosEmpresa::EnviaLogotipoNuvem();
    };
    x.sms.gateway = {LeAjuste(ajuste::SmsGatewayUrl), LeAjuste(ajuste::SmsGatewayToken), {}};
    if (!a.Sms.host.empty()) x.sms.central = a.Sms;
    x.hostInternet = LeAjuste(SmsAlcance);
    x.hostCentral = a.Sms.host;
    x.modem = &devices::ModemSMS();
    x.modemUso = &c.RUDaSMS1Uso;
    x.timerArmado = [&janela](const std::string& timer) { return !janela.timers() || janela.timers()->timer(timer).Enabled; };
    return x;
  });
  jobs::RegistraTarefa("MalaSMSAniversariantesAuto", ComContas(janela, principal::kTimerSMSAniversariantes, true, [ambienteSMS] {
                         jobs::MalaSMSAniversariantesAuto(ambienteSMS(principal::kTimerSMSAniversariantes));
                       }));
  // After a customer's save the customer screen runs the welcome SMS timer's tick (which
  // keeps the SMS jobs apart).
  clientes::IniciaBoasVindasSMS() = [&janela] {
    if (janela.timers()) janela.timers()->TimerSMSBoasVindasTimer();
  };
  jobs::RegistraTarefa("MalaSMSBoasVindasAuto", ComContas(janela, principal::kTimerSMSBoasVindas, true, [ambienteSMS] {
                         jobs::MalaSMSBoasVindasAuto(ambienteSMS(principal::kTimerSMSBoasVindas));
                       }));
  jobs::RegistraTarefa("MalaSMSManutencaoAgendadaAuto",
                       ComContas(janela, principal::kTimerSMSManutencaoAgendada, true, [ambienteSMS] {
                         jobs::MalaSMSManutencaoAgendadaAuto(ambienteSMS(principal::kTimerSMSManutencaoAgendada));
                       }));
  jobs::RegistraTarefa("MalaEmailAniversariantesAuto",
                       ComContas(janela, principal::kTimerEmailAniversariantes, false, [ambienteMala] {
                         jobs::MalaEmailAniversariantesAuto(ambienteMala(principal::kTimerEmailAniversariantes));
                       }));
  jobs::RegistraTarefa("MalaEmailManutencaoAgendadaAuto",
                       ComContas(janela, principal::kTimerEmailManutencaoAgendada, false, [ambienteMala] {
                         jobs::MalaEmailManutencaoAgendadaAuto(ambienteMala(principal::kTimerEmailManutencaoAgendada));
                       }));
  clientes::IniciaBoasVindasEmail() = [ambienteMala](const std::string& lista) {
    std::vector<std::int64_t> chaves;
    std::size_t de = 0;
    while (de < lista.size()) {
      const auto ate = lista.find(',', de);
      const std::string k = lista.substr(de, ate == std::string::npos ? std::string::npos : ate - de);
      if (!k.empty() && k.find_first_not_of("0123456789") == std::string::npos) chaves.push_back(std::stoll(k));
      if (ate == std::string::npos) break;
      de = ate + 1;
    }
    if (chaves.empty()) return;
    std::thread([x = ambienteMala(nullptr), chaves] {
      try {
        jobs::MalaEmailBoasVindasAuto(x, chaves);
      } catch (const std::exception&) {
        // Nothing was logged; the next save of the customer tries again.
      }
    }).detach();
  };
  jobs::RegistraTarefa("TAvisos", ComContas(janela, principal::kTimerAvisos, false, [&dm, &janela] {
    const ContasInstalacao a = LeContasInstalacao();
    jobs::AmbienteAvisos x;
    x.conexao = dm.ZConnection1.params();
    x.CaminhoPadraoVorlen = dm.CaminhoPadraoVorlen;
    x.mail = contaMail(a);
    x.MailUsuario = a.MailUsuario;
    x.contatos = ContatosDoFabricante();
    x.relato = RelatoNaJanela(janela, principal::kTimerAvisos);
    x.relato.intervaloTimer = nullptr;
    // A certificate whose expiry the row does not hold yet is read on this job's own
    // connection and GTIN component.
    x.configuraCertificado = [conexao = x.conexao, instalacao = dm.CaminhoPadraoVorlen] {
      return lib::ConfiguraGTINEmSegundoPlano(conexao, instalacao);
    };
    QObject* alvo = &janela;
    x.abreLink = [alvo](const std::string& url) { naTela(alvo, [&] { lib::AbreLink(url); }); };
    // SMS to the company's own mobiles through the gateway, when the installation uses it.
    lib::AmbienteSMS sms;
    sms.gateway = {LeAjuste(ajuste::SmsGatewayUrl), LeAjuste(ajuste::SmsGatewayToken), {}};
    if (!a.Sms.host.empty()) sms.central = a.Sms;
    const db::ConnectParams conexao = x.conexao;
    x.enviaSMSEmpresa = [sms, conexao](const std::string& texto) {
      db::Connection c;
      c.connect(conexao);
      if (lib::RetornaConfiguracao(c, "MalaSMSMecanismo") != "1" || sms.gateway.url.empty()) return false;
      return lib::EnviaSMSEmpresa(c, sms, "1", texto);
    };
    try {
      jobs::Avisos(x);
    } catch (const std::exception&) {
      // An e-mail that failed is tried again at the next start (no marker was written).
    }
  }));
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
                           dm.CaminhoPadraoVorlen, {}, {}, LeAjuste(ajuste::AtualizacaoChavePublica)};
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
  janela.DefineAcao("InutilizarNumerao1", [&conn] { app::InutilizarNumeracaoClick(conn, 55); });
  janela.DefineAcao("InutilizarNumerao2", [&conn] { app::InutilizarNumeracaoClick(conn, 65); });
  // The company's own NF-e prints with its logo.
  const auto logotipos = [](fiscal::TRUDaDFeReport& r) { lib::PoeLogotipoEmpresa(r); };
  janela.DefineAcao("VisualizararquivoXML1",
                    [&conn, &janela, logotipos] { app::AbrirArquivoXmlClick(conn, 55, logotipos, &janela); });
  janela.DefineAcao("CancelarcomarquivoXML2",
                    [&conn, &janela, logotipos] { app::CancelarComArquivoXmlClick(conn, logotipos, &janela); });
  // The company's own NFC-e prints on the receipt printer of its settings.
  const auto impressoraExtrato = [](fiscal::TRUDaDFeReport& r) {
    if (auto* p = dynamic_cast<fiscal::TRUDaNFeDANFCEClass*>(&r)) lib::PreparaImpressoraExtrato(*p, p->LarguraBobina);
  };
  janela.DefineAcao("AbrirarquivoXML1", [&conn, &janela, impressoraExtrato] {
    app::AbrirArquivoXmlClick(conn, 65, impressoraExtrato, &janela);
  });
  janela.DefineAcao("ConsultarLoteRps", [&conn] { app::ConsultarLoteRpsClick(conn); });
  janela.DefineAcao("ConsultarNFSeporRps", [&conn] { app::ConsultarNFSeporRpsClick(conn); });
  janela.DefineAcao("ConsultarNFSeporNumero", [&conn] { app::ConsultarNFSeporNumeroClick(conn); });
  janela.DefineAcao("CancelarpeloProtocolo1", [&conn] { app::CancelarpeloProtocolo1Click(conn); });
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
