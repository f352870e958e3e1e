/*
 * Connects the sales screens to the fiscal routines for NF-e, NFC-e, CF-e, NFS-e and MDF-e. An
 * action usually follows one path: pick the branch by the document's type text, check the user's
 * permission, set up the component from the database and the work folder, attach the print object,
 * fill a request with the sale and its callbacks, and run the sale routine. Exceptions from that
 * routine end in a message box and a false result. Components, print objects and requests live on
 * the stack of one action, so the callbacks may refer to them only while it runs. The MDF-e menu
 * at the end calls these same entry points.
 */
#include "sales/fiscal/TelaFiscal.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include "access/Permissao.h"
#include "fiscal/impressao/RUDaMDFeDAMDFe.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/sat/RUDaSAT.h"
#include "platform/ini/ini.h"
#include "platform/secrets/secrets.h"
#include "sales/fiscal/CFeVenda.h"
#include "sales/fiscal/CancelamentoVenda.h"
#include "fiscal/sat/RUDaIntegradorXML.h"
#include "lib/ConsultaCampo.h"
#include "sales/fiscal/ExportacaoXML.h"
#include "sales/fiscal/ImportacaoXML.h"
#include "sales/fiscal/MDFeVenda.h"
#include "sales/fiscal/NFSeTela.h"
#include "sales/fiscal/InutilizacaoReserva.h"
#include "sales/fiscal/NotaVenda.h"
#include "sales/fiscal/PreparoNota.h"
#include "lib/CertificadoFiscal.h"
#include "lib/ConfiguraSSLFiscal.h"
#include "lib/FStatus.h"
#include "lib/ImpressoraExtratoFiscal.h"
#include "lib/LogotipoFiscal.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/EmissaoNota.h"

namespace vendas::fiscal {

// Readies an NF-e component for NF-e and NFC-e alike: SSL choice, status display, state and
// folders. The certificate is not set here; issuing, cancelling and voiding pass it as a callback,
// while the import passes none.
void ConfiguraComponenteNFe(db::Connection& c, ::fiscal::TRUDaNFe& nfe) {
  auto& cfg = nfe.Configuracoes();
  lib::ConfiguraSSLNFe(c, nfe);
  lib::MostraStatusNFe(nfe);
  auto uf = c.query("SELECT Estado FROM tempresa ORDER BY Controle LIMIT 1");
  // A missing company row or a blank Estado falls back to "SP", so the web services get a state in
  // either case.
  cfg.WebServices().setUF(uf.empty() || uf[0]["Estado"].asString().empty() ? "SP" : uf[0]["Estado"].asString());
  const auto base = os::workFolder();
  // The component gets the path InstalaSchemas returns, not the folder asked for, so keep using
  // its result.
  cfg.Arquivos().setPathSchemas(::fiscal::InstalaSchemas(base / "NF-e" / "Schemas", "NFe"));
  cfg.Arquivos().setPathSalvar((base / "NF-e" / "Arquivos").string());
  cfg.Arquivos().PathNFe = (base / "NF-e" / "NFe").string();
  cfg.Arquivos().PathEvento = (base / "NF-e" / "Eventos").string();
  cfg.Arquivos().PathInu = (base / "NF-e" / "Inutilizacao").string();
}

// The caller receives a reference to the one stored function and may assign it; until then it is
// empty. Each issue copies it into its request, so a later assignment does not alter an issue
// already under way.
std::function<bool()>& BaixaTabelaIBPT() {
  static std::function<bool()> baixa;
  return baixa;
}

namespace {

// The SAT component of the workstation: the device library and its confirmed checksum
// from Vorlen.ini ("SAT" section), the activation code (sealed) and the software
// house's signature from tsat, the company's CNPJ, IE and regime.
}  // namespace

// Prepares the SAT component in one of two ways: through the integrator, when one is passed and
// the company's mode is "MFE", or through the device library named in the ini file. A false result
// means the user has already been told why, so callers just return. The integrator is handed on by
// pointer and must stay alive as long as `sat` is in use.
bool ConfiguraSATEstacao(db::Connection& c, ::fiscal::sat::TRUDaSAT& sat, ::fiscal::sat::TRUDaIntegradorXML* integrador) {
  ini::IniFile ini(os::programFolder() / "Vorlen.ini");
  const std::string dll = ini.readString("SAT", "NomeDLL", ""), soma = ini.readString("SAT", "ChecksumDLL", "");
  auto t = c.query("SELECT AssSwHouse, CodigoAtivacao, Versao FROM tsat ORDER BY Controle LIMIT 1");
  auto e = c.query("SELECT CNPJ, IE, IM, RegimeTributario FROM tempresa ORDER BY Controle LIMIT 1");
  // Without an integrator argument this is false whatever the company's mode, and the library path
  // is taken.
  const bool mfe = integrador && lib::ModoSATDaEmpresa(c) == "MFE";
  // The library and its checksum are demanded only outside the integrator mode; the tsat and
  // tempresa rows are needed in both.
  if ((!mfe && (dll.empty() || soma.empty())) || t.empty() || e.empty()) {
    ui::showMessage("O aparelho SAT desta estação não está configurado (biblioteca e sua soma de verificação).",
                    ui::Icon::Exclamation);
    return false;
  }
  // An empty result means the code could not be opened; the setup stops there rather than go on
  // without an activation code.
  const auto codigo = secrets::open(t[0]["CodigoAtivacao"].asString());
  if (!codigo) {
    ui::showMessage(secrets::missingKeyMessage(), ui::Icon::Error);
    return false;
  }
  if (mfe) {
    // The integrator keeps a sessions file of its own, apart from the "sessoes.txt" given to the
    // component below.
    integrador->ArqSessoes = (os::workFolder() / "SAT" / "sessoes-integrador.txt").string();
    sat.setIntegrador(integrador);
    sat.setModelo(::fiscal::sat::mfe_Integrador_XML);
  } else {
    sat.setModelo(::fiscal::sat::satDinamico_cdecl);
    sat.setNomeDLL(dll);
    sat.ChecksumDLL = soma;
  }
  const std::string ativacao = *codigo, assinatura = t[0]["AssSwHouse"].asString();
  // Both callbacks hold copies of their text: the query rows and local strings are gone by the
  // time the component asks for them.
  sat.OnGetcodigoDeAtivacao = [ativacao](std::string& v) { v = ativacao; };
  sat.OnGetsignAC = [assinatura](std::string& v) { v = assinatura; };
  sat.Config.emit_CNPJ = lib::RemoveMascara(e[0]["CNPJ"].asString());
  sat.Config.emit_IE = lib::RemoveMascara(e[0]["IE"].asString());
  sat.Config.emit_IM = lib::RemoveMascara(e[0]["IM"].asString());
  // Only "01" is Simples Nacional for the device: "02" (beyond the sub-limit) and "03"
  // are the normal regime.
  sat.Config.emit_cRegTrib = e[0]["RegimeTributario"].asString().substr(0, 2) == "01" ? ::fiscal::RTSimplesNacional
                                                                                       : ::fiscal::RTRegimeNormal;
  // The layout version the company screen keeps; none (or text that is not a number)
  // keeps the component's own.
  if (const auto v = rtl::Decimal::parseIni(t[0]["Versao"].asString()); v && v->isPositive())
    sat.Config.infCFe_versaoDadosEnt = *v;
  // The CNPJ in the identification group is the technical responsible's; the issuer's own went
  // into emit_CNPJ above.
  sat.Config.ide_CNPJ = ResponsavelTecnicoInstalacao(c).cnpj;
  sat.Config.ide_numeroCaixa = 1;
  const auto base = os::workFolder() / "SAT";
  sat.ConfigArquivos.setPastaCFeVenda((base / "Vendas").string());
  sat.ConfigArquivos.setPastaCFeCancelamento((base / "Cancelamentos").string());
  sat.ConfigArquivos.setPastaEnvio((base / "Enviado").string());
  sat.ArqSessoes = (base / "sessoes.txt").string();
  sat.ArqPendente = (base / "pendente.txt").string();
  return true;
}

namespace {

// The workstation's receipt-printer settings on a consumer-receipt print; a setting that
// cannot be used is said and the print goes on as it stands.
void preparaExtrato(::fiscal::TRUDaDFeReport& impressao, int& largura, const char* acao) {
  // `largura` is the report's own field, passed by reference so that the printer setting changes
  // the paper width in place.
  try {
    lib::PreparaImpressoraExtrato(impressao, largura);
  } catch (const std::exception& e) {
    ui::showError(acao, e.what());
  }
}

// Issues the sale's CF-e. The integrator is declared before the component that points to it, so it
// is destroyed after it; keep that order.
bool emiteCFe(db::Connection& c, const VendaFiscal& v, const std::string& tela, bool perguntar, bool servicosComoItens) {
  if (!VerificaPermissao(c, "Botao Emitir CF-e", tela)) return false;
  ::fiscal::sat::TRUDaIntegradorXML integrador;
  ::fiscal::sat::TRUDaSAT sat;
  if (!ConfiguraSATEstacao(c, sat, &integrador)) return false;
  ::fiscal::TRUDaSATExtratoFortes extrato;
  extrato.setRUDaSAT(&sat);
  preparaExtrato(extrato, extrato.LarguraBobina, "preparar impressao do CF-e");
  PedidoCFe p;
  p.documento = v.documento;
  p.numero = v.numero;
  p.perguntar = perguntar;
  p.servicosComoItens = servicosComoItens;
  p.pastaInstalacao = os::workFolder();
  p.baixaIBPT = BaixaTabelaIBPT();
  // The CF-e of goods and services goes to the device alone, without the MF-e's exchange.
  if (sat.Modelo() == ::fiscal::sat::mfe_Integrador_XML && !servicosComoItens) {
    // The exchange is placed in the request only on this path; otherwise p.mfe stays as the
    // request was built. Its route and CNPJ come from the component, which is why
    // ConfiguraSATEstacao must have run before.
    TrocaMFe troca;
    troca.rota = RotaDoSAT(sat, &integrador);
    // A validator key that cannot be obtained stops the action here, before EmiteCFeVenda is
    // called.
    try {
      troca.chaveValidador = ChaveAcessoValidador(c);
    } catch (const std::exception& e) {
      ui::showMessage(e.what(), ui::Icon::Error);
      return false;
    }
    troca.cnpj = sat.Config.emit_CNPJ;
    p.mfe = std::move(troca);
  }
  p.imprime = [](::fiscal::sat::TRUDaSAT& s) {
    // A printing fault is caught inside the callback, so it is shown as a printing fault and does
    // not travel through EmiteCFeVenda to be reported as a failed issue.
    try {
      s.ImprimirExtrato();
    } catch (const std::exception& e) {
      ui::showError("imprimir o extrato do CF-e", e.what());
    }
  };
  try {
    // Only Parada counts as failure; any other outcome returns true to the screen.
    return EmiteCFeVenda(c, sat, p) != Resultado::Parada;
  } catch (const std::exception& e) {
    ui::showError("emitir o CF-e Venda", e.what());
    return false;
  }
}

void configuraCertificado(db::Connection& c, ::fiscal::TRUDaNFe& n) {
  // The PIN box is passed as a function, so it opens only if the certificate setup calls it.
  lib::ConfiguraCertificadoFiscal(c, n, [] { return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3."); });
}

void copia(const std::string& texto) {
  if (auto* cb = QGuiApplication::clipboard()) cb->setText(QString::fromStdString(texto));
}

// Declared ahead because the cancellation below needs it; the definition is in a later block of
// the same unnamed namespace.
void configuraComponenteMDFe(db::Connection& c, ::fiscal::mdfe::TRUDaMDFe& mdfe);

void configuraCertificadoMDFe(db::Connection& c, ::fiscal::mdfe::TRUDaMDFe& m) {
  lib::ConfiguraCertificadoFiscal(c, m, [] { return ui::inputBox("Certificado Digital", "Informe o PIN do certificado digital A3."); });
}

// The sale's manifest cancelled and printed again as cancelled.
bool cancelaMDFe(db::Connection& c, const VendaFiscal& v) {
  ::fiscal::mdfe::TRUDaMDFe mdfe;
  configuraComponenteMDFe(c, mdfe);
  ::fiscal::TRUDaMDFeDAMDFeRL damdfe;
  damdfe.setRUDaMDFe(&mdfe);
  PedidoCancelamentoMDFe p;
  p.documento = v.documento;
  p.numero = v.numero;
  // The connection is captured by reference, which holds because the request is used up inside
  // this function.
  p.configuraCertificado = [&c](::fiscal::mdfe::TRUDaMDFe& m) { configuraCertificadoMDFe(c, m); };
  p.imprime = [&damdfe](::fiscal::mdfe::TRUDaMDFe& m) {
    // The mark is on only around this print. The catch lies between setting and clearing it, so a
    // standard exception from the printer still leaves it cleared.
    damdfe.Cancelada = true;
    try {
      m.Manifestos.Imprimir();
    } catch (const std::exception& e) {
      ui::showError("imprimir o MDF-e cancelado", e.what());
    }
    damdfe.Cancelada = false;
  };
  return CancelaMDFeVenda(c, mdfe, p);
}

}  // namespace

// Cancels the sale's document of the given type. `tipo` is compared exactly, in capitals ("NFC-E",
// not "NFC-e"). NFS-e leaves first with the screen's name; the remaining types share the
// permission check and the error box below.
bool CancelaDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                            QWidget*) {
  if (tipo == "NFS-E") return CancelaNFSeDocumento(c, v, tela);
  // The type is tested before the permission, so a user without the right still learns that the
  // type is unavailable.
  if (tipo != "NF-E" && tipo != "NFC-E" && tipo != "CF-E" && tipo != "MDF-E") {
    ui::showMessage("O cancelamento deste documento fiscal não está disponível nesta versão.", ui::Icon::Exclamation);
    return false;
  }
  if (!VerificaPermissao(c, "Botao Excluir", tela)) return false;
  try {
    if (tipo == "MDF-E") return cancelaMDFe(c, v);
    if (tipo == "CF-E") {
      ::fiscal::sat::TRUDaSAT sat;
      // No integrator is passed here, so this cancellation needs the device library and its
      // checksum in the ini file.
      if (!ConfiguraSATEstacao(c, sat)) return false;
      ::fiscal::TRUDaSATExtratoFortes extrato;
      extrato.setRUDaSAT(&sat);
      preparaExtrato(extrato, extrato.LarguraBobina, "preparar impressao do CF-e");
      PedidoCancelamentoCFe p;
      p.documento = v.documento;
      p.numero = v.numero;
      p.imprime = [](::fiscal::sat::TRUDaSAT& s) {
        try {
          s.ImprimirExtratoCancelamento();
        } catch (const std::exception& e) {
          ui::showError("imprimir o extrato de cancelamento do CF-e", e.what());
        }
      };
      return CancelaCFeVenda(c, sat, p);
    }
    const bool nfce = tipo == "NFC-E";
    ::fiscal::TRUDaNFe nfe;
    ConfiguraComponenteNFe(c, nfe);
    ::fiscal::TRUDaNFeDANFeRL danfe;
    ::fiscal::TRUDaNFeDANFCeFortes danfce;
    ::fiscal::TRUDaDFeDANFeReport& impressao = nfce ? static_cast<::fiscal::TRUDaDFeDANFeReport&>(danfce) : danfe;
    // Both print objects exist, but just the one for the model is attached to the component.
    // `impressao` refers to that same object, which lets the print callback set its cancelled mark
    // without knowing the model.
    if (nfce) {
      danfce.setRUDaNFe(&nfe);
      preparaExtrato(danfce, danfce.LarguraBobina, "preparar impressao da NFC-e");
    } else {
      danfe.setRUDaNFe(&nfe);
      lib::PoeLogotipoEmpresa(danfe);
    }
    PedidoCancelamento p;
    p.modelo = nfce ? 65 : 55;
    p.documento = v.documento;
    p.numero = v.numero;
    p.configuraCertificado = [&c](::fiscal::TRUDaNFe& n) { configuraCertificado(c, n); };
    // `impressao` is captured by reference to reach the attached print object itself; a copy's
    // mark would not show on the paper.
    p.imprime = [&impressao](::fiscal::TRUDaNFe& n) {
      impressao.Cancelada = true;
      try {
        n.NotasFiscais.Imprimir();
      } catch (const std::exception& e) {
        ui::showError("imprimir o documento fiscal cancelado", e.what());
      }
      impressao.Cancelada = false;
    };
    p.copia = copia;
    return CancelaNotaVenda(c, nfe, p);
  } catch (const std::exception& e) {
    // The type text is turned into its usual spelling for the message: "NFC-E" is shown as
    // "cancelar o NFC-e Venda".
    ui::showError(std::string("cancelar o ") +
                      (tipo == "CF-E" ? "CF-e" : tipo == "NFC-E" ? "NFC-e" : tipo == "MDF-E" ? "MDF-e" : "NF-e") + " Venda",
                  e.what());
    return false;
  }
}

// Voids the number reserved for a sale. Any type other than "NFC-E" is handled as an NF-e, model
// 55, so the caller must pass one of these two.
bool InutilizaReservaFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, QWidget*) {
  const bool nfce = tipo == "NFC-E";
  // The right is looked up under the fixed screen name "TF_SATStatusOperacional", not under the
  // screen that called, so it has to be granted there.
  if (!VerificaPermissao(c, nfce ? "NFC-e Inutilizar Numeracao" : "NF-e Inutilizar Numeracao", "TF_SATStatusOperacional"))
    return false;
  ::fiscal::TRUDaNFe nfe;
  ConfiguraComponenteNFe(c, nfe);
  PedidoInutilizacaoReserva p;
  p.modelo = nfce ? 65 : 55;
  p.documento = v.documento;
  p.numero = v.numero;
  p.configuraCertificado = [&c](::fiscal::TRUDaNFe& n) { configuraCertificado(c, n); };
  try {
    return InutilizaNumeroReservado(c, nfe, p);
  } catch (const std::exception& e) {
    ui::showError(std::string("inutilizar o numero reservado da ") + (nfce ? "NFC-e" : "NF-e"), e.what());
    return false;
  }
}

namespace {

// Imports an NFS-e from an XML file chosen by the user. It asks for the same permission as issuing
// one.
bool importaNFSe(db::Connection& c, const VendaFiscal& v, const std::string& tela, QWidget* pai,
                 std::function<void()> enviaEmail) {
  if (!VerificaPermissao(c, "Botao Emitir NFS-e", tela)) return false;
  const QString arquivo =
      QFileDialog::getOpenFileName(pai, "Importar NFS-Eletronica no formato XML", {}, "Arquivos *.xml (*.xml)");
  // Closing the dialog without a choice returns false silently, before any component is set up.
  if (arquivo.isEmpty()) return false;
  nfse::TRUDaNFSeX componente;
  ::fiscal::TRUDaNFSeXDANFSeRL danfse;
  danfse.setRUDaNFSe(&componente);
  PedidoImportacaoNFSe p;
  p.documento = v.documento;
  p.numero = v.numero;
  p.arquivo = arquivo.toStdString();
  p.opcoes = OpcoesNFSeInstalacao();
  // The callback refers to the request that holds it and reads p.opcoes when it prints. That works
  // because `p` stays in this frame during the import; do not move or copy the request out of it.
  p.imprime = [&](nfse::TRUDaNFSeX&) { ImprimeNFSe(c, danfse, p.opcoes.instalacao, false); };
  p.enviaEmail = std::move(enviaEmail);
  try {
    return ImportaNFSeVenda(c, componente, p);
  } catch (const std::exception& e) {
    ui::showError("abrir o XML informado", e.what());
    return false;
  }
}

}  // namespace

// Imports a document's XML for the sale. NFS-e has its own routine; NF-e and NFC-e share the rest
// and differ in permission, dialog title, print object and model number.
bool ImportaDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                            QWidget* pai, std::function<void()> enviaEmail) {
  if (tipo == "NFS-E") return importaNFSe(c, v, tela, pai, std::move(enviaEmail));
  const bool nfce = tipo == "NFC-E";
  if (!nfce && tipo != "NF-E") {
    ui::showMessage("A importação deste documento fiscal não está disponível nesta versão.", ui::Icon::Exclamation);
    return false;
  }
  // Importing asks for the issuing permission of the same document.
  if (!VerificaPermissao(c, nfce ? "Botao Emitir NFC-e" : "Botao Emitir NF-e", tela)) return false;
  const QString arquivo = QFileDialog::getOpenFileName(
      pai, nfce ? "Importar NFC-Eletronica no formato XML" : "Importar NF-Eletronica no formato XML", {},
      "Arquivos *.xml (*.xml)");
  if (arquivo.isEmpty()) return false;
  ::fiscal::TRUDaNFe nfe;
  ConfiguraComponenteNFe(c, nfe);
  ::fiscal::TRUDaNFeDANFeRL danfe;
  ::fiscal::TRUDaNFeDANFCeFortes danfce;
  // The print object must be attached before the import runs, since the callback below prints
  // through the component alone.
  if (nfce) {
    danfce.setRUDaNFe(&nfe);
    preparaExtrato(danfce, danfce.LarguraBobina, "preparar impressao da NFC-e");
  } else {
    danfe.setRUDaNFe(&nfe);
    lib::PoeLogotipoEmpresa(danfe);
  }
  PedidoImportacao p;
  p.modelo = nfce ? 65 : 55;
  p.documento = v.documento;
  p.numero = v.numero;
  p.cpfCnpjCliente = v.cpfCnpj;
  p.arquivo = arquivo.toStdString();
  p.enviaEmail = std::move(enviaEmail);
  p.imprime = [](::fiscal::TRUDaNFe& n) {
    try {
      n.NotasFiscais.Imprimir();
    } catch (const std::exception& e) {
      ui::showError("imprimir o documento fiscal", e.what());
    }
  };
  try {
    return ImportaNotaVenda(c, nfe, p);
  } catch (const std::exception& e) {
    ui::showError("abrir o XML informado", e.what());
    return false;
  }
}

// Saves the sale's document as PDF or XML. The type goes on unchanged to ExportaDocumentoVenda,
// which also decides when to ask for a file name through `escolhe`.
void ExportaDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, bool pdf, QWidget* pai) {
  PedidoExportacao p;
  p.tipo = tipo;
  p.documento = v.documento;
  p.numero = v.numero;
  p.pdf = pdf;
  p.instalacao = os::workFolder();
  // The second argument is ignored, as the file filter follows from `pdf`.
  p.escolhe = [pai, pdf](const std::string& titulo, const std::string&, const std::string& sugestao) {
    const QString nome = QFileDialog::getSaveFileName(pai, QString::fromStdString(titulo),
                                                      QString::fromStdString(sugestao),
                                                      pdf ? "Arquivos *.pdf (*.pdf)" : "Arquivos *.xml (*.xml)");
    // A dialog closed without a name becomes an empty optional, distinct from a chosen path.
    return nome.isEmpty() ? std::optional<std::string>() : std::optional<std::string>(nome.toStdString());
  };
  try {
    ExportaDocumentoVenda(c, p);
  } catch (const std::exception& e) {
    ui::showError("exportar o documento fiscal", e.what());
  }
}

// Issues the sale's document. `localiza` is used by NFS-e alone, and `perguntar` is passed on in
// every branch that issues.
bool EmiteDocumentoFiscal(db::Connection& c, const std::string& tipo, const VendaFiscal& v, const std::string& tela,
                          bool perguntar, QWidget*, bool servicosComoItens, std::function<void()> enviaEmail,
                          LocalizaVenda localiza) {
  const bool nfce = tipo == "NFC-E";
  if (tipo == "CF-E") return emiteCFe(c, v, tela, perguntar, servicosComoItens);
  // The callbacks are moved only in this returning branch, so `enviaEmail` is still whole when the
  // NF-e and NFC-e path takes it further down.
  if (tipo == "NFS-E") return EmiteNFSeDocumento(c, v, tela, perguntar, false, std::move(enviaEmail), std::move(localiza));
  if (tipo != "NF-E" && !nfce) {
    ui::showMessage("A emissão deste documento fiscal não está disponível nesta versão.", ui::Icon::Exclamation);
    return false;
  }
  // The permission comes before the readiness check, so a user without it is not shown what the
  // installation lacks.
  if (!VerificaPermissao(c, nfce ? "Botao Emitir NFC-e" : "Botao Emitir NF-e", tela)) return false;
  // What the installation lacks is said at once, in one box, before any step of the issue.
  if (!ProntoParaEmitir(c, nfce ? 65 : 55, os::workFolder())) return false;
  ::fiscal::TRUDaNFe nfe;
  ConfiguraComponenteNFe(c, nfe);
  ::fiscal::TRUDaNFeDANFeRL danfe;
  ::fiscal::TRUDaNFeDANFCeFortes danfce;
  if (nfce) {
    danfce.setRUDaNFe(&nfe);
    preparaExtrato(danfce, danfce.LarguraBobina, "preparar impressao da NFC-e");
  } else {
    danfe.setRUDaNFe(&nfe);
    lib::PoeLogotipoEmpresa(danfe);
  }

  PedidoNota p;
  p.modelo = nfce ? 65 : 55;
  p.documento = v.documento;
  p.numero = v.numero;
  p.cpfCnpjLista = v.cpfCnpj;
  p.perguntar = perguntar;
  // Services as items apply to the NFC-e only; for an NF-e the caller's flag is dropped.
  p.servicosComoItens = nfce && servicosComoItens;
  p.pastaInstalacao = os::workFolder();
  p.baixaIBPT = BaixaTabelaIBPT();
  p.configuraCertificado = [&c](::fiscal::TRUDaNFe& n) { configuraCertificado(c, n); };
  // Printing has its own catch, so a printer fault is not reported by the outer one as a failed
  // issue.
  p.imprime = [](::fiscal::TRUDaNFe& n) {
    try {
      n.NotasFiscais.Imprimir();
    } catch (const std::exception& e) {
      ui::showError("imprimir o documento fiscal", e.what());
    }
  };
  p.copia = copia;
  p.enviaEmail = std::move(enviaEmail);
  try {
    // As with the CF-e, every outcome but Parada is reported as success.
    return EmiteNotaVenda(c, nfe, p) != Resultado::Parada;
  } catch (const std::exception& e) {
    ui::showError(std::string("emitir a ") + (nfce ? "NFC-e" : "NF-e") + " Venda", e.what());
    return false;
  }
}

namespace {

// The MDF-e component as the installation has it: OpenSSL, the company's state and the
// MDF-e folders of the work folder.
void configuraComponenteMDFe(db::Connection& c, ::fiscal::mdfe::TRUDaMDFe& mdfe) {
  // The SSL library is fixed to OpenSSL here, whereas the NF-e component takes its choice from
  // lib::ConfiguraSSLNFe. An empty state becomes "SP" in the same way as there.
  auto& cfg = mdfe.Configuracoes();
  cfg.Geral().setSSLLib(::fiscal::libOpenSSL);
  auto uf = c.query("SELECT Estado FROM tempresa ORDER BY Controle LIMIT 1");
  cfg.WebServices().setUF(uf.empty() || uf[0]["Estado"].asString().empty() ? "SP" : uf[0]["Estado"].asString());
  const auto base = os::workFolder() / "MDF-e";
  cfg.Arquivos().setPathSchemas(::fiscal::InstalaSchemas(base / "Schemas", "MDFe"));
  cfg.Arquivos().setPathSalvar((base / "PathSalvar").string());
  cfg.Arquivos().PathMDFe = (base / "PathMDFe").string();
  cfg.Arquivos().PathEvento = (base / "PathEvento").string();
}

enum class AcaoMDFe { Emitir, Encerrar };

// Issues or closes the sale's manifest under one permission, "Botao Emitir MDF-e". The action
// selects the sale routine, the thing printed and the error text, so a new action needs a branch
// in each of them.
bool executaMDFe(db::Connection& c, AcaoMDFe acao, const VendaFiscal& v, const std::string& tela) {
  if (!VerificaPermissao(c, "Botao Emitir MDF-e", tela)) return false;
  ::fiscal::mdfe::TRUDaMDFe mdfe;
  configuraComponenteMDFe(c, mdfe);
  ::fiscal::TRUDaNFe nfe;
  ::fiscal::TRUDaMDFeDAMDFeRL damdfe;
  damdfe.setRUDaMDFe(&mdfe);
  PedidoMDFe p;
  p.documento = v.documento;
  p.numero = v.numero;
  p.verProc = "1.0.0.0";
  p.configuraCertificado = [&c](::fiscal::mdfe::TRUDaMDFe& m) { configuraCertificadoMDFe(c, m); };
  // `acao` is captured by value. Issuing prints the manifest itself, closing prints the event.
  p.imprime = [acao](::fiscal::mdfe::TRUDaMDFe& m) {
    try {
      if (acao == AcaoMDFe::Emitir)
        m.Manifestos.Imprimir();
      else
        m.ImprimirEvento();
    } catch (const std::exception& e) {
      ui::showError(acao == AcaoMDFe::Emitir ? "imprimir o MDF-e" : "imprimir o encerramento do MDF-e", e.what());
    }
  };
  try {
    // Here only Emitida is success, unlike the other documents, where just Parada fails; the menu
    // shows the sale again only on true.
    return (acao == AcaoMDFe::Emitir ? EmiteMDFeVenda(c, mdfe, nfe, p) : EncerraMDFeVenda(c, mdfe, p)) ==
           Resultado::Emitida;
  } catch (const std::exception& e) {
    ui::showError(acao == AcaoMDFe::Emitir ? "emitir o MDF-e Venda" : "encerrar o MDF-e Venda", e.what());
    return false;
  }
}

}  // namespace

// Builds the MDF-e menu and connects its entries. The object names are more than labels:
// VerificaMenuMDFe finds the entries by them, so a name must change in both places. The
// connections use `pai` as context and end with it, while the database connection is held by
// reference and must outlive them.
QMenu* CriaMenuMDFe(db::Connection& c, QMenuBar* barra, QWidget* pai, std::function<VendaFiscal()> selecionada,
                    std::function<void(const std::string&)> mostraVenda) {
  auto* menu = barra->addMenu("MDF-Eletronico");
  menu->setObjectName("MDFEletronico");
  auto* exportar = menu->addMenu("Exportar MDF-e");
  exportar->setObjectName("ExportarMDFe1");
  for (const bool pdf : {false, true}) {
    auto* formato = exportar->addAction(pdf ? "Formato PDF" : "Formato XML");
    formato->setObjectName(pdf ? "FormatoPDF5" : "FormatoXML4");
    QObject::connect(formato, &QAction::triggered, pai, [&c, pdf, selecionada, pai] {
      // The sale is asked for at the click, not when the menu is built; an empty number means none
      // is selected and nothing happens.
      const VendaFiscal v = selecionada();
      if (!v.numero.empty()) ExportaDocumentoFiscal(c, "MDF-E", v, pdf, pai);
    });
  }
  menu->addSeparator();
  auto* eventos = menu->addMenu("Eventos MDF-e");
  eventos->setObjectName("EventosMDFe1");
  auto* cancelar = eventos->addAction("Cancelar MDF-e");
  cancelar->setObjectName("CancelarMDFe1");
  QObject::connect(cancelar, &QAction::triggered, pai, [&c, selecionada, mostraVenda, menu, pai] {
    const VendaFiscal v = selecionada();
    if (v.numero.empty()) return;
    // `mostraVenda` may be empty, so it is tested before the call, and it runs only after a
    // successful cancellation.
    if (CancelaDocumentoFiscal(c, "MDF-E", v, "TF_Venda", pai) && mostraVenda) mostraVenda(v.numero);
    // The selection is read again because showing the sale may have changed it. The menu is
    // refreshed after a failure as well.
    VerificaMenuMDFe(c, menu, selecionada());
  });
  auto* encerrar = eventos->addAction("Encerrar MDF-e");
  encerrar->setObjectName("EncerrarMDFe1");
  menu->addSeparator();
  auto* emitir = menu->addAction(QString::fromUtf8("Emitir M&DF-e"));
  emitir->setObjectName("EmitirMDFe1");
  // Issuing and closing share one handler and differ only in the action captured by each
  // connection.
  for (const auto& [a, acao] : {std::pair{emitir, AcaoMDFe::Emitir}, std::pair{encerrar, AcaoMDFe::Encerrar}}) {
    QObject::connect(a, &QAction::triggered, pai, [&c, acao, selecionada, mostraVenda, menu] {
      const VendaFiscal v = selecionada();
      if (v.numero.empty()) return;
      // The mode comes from the sale's archive rows, read again now, not from a caption.
      if (executaMDFe(c, acao, v, "TF_Venda") && mostraVenda) mostraVenda(v.numero);
      VerificaMenuMDFe(c, menu, selecionada());
    });
  }
  // Export and events start disabled until VerificaMenuMDFe finds a manifest; the issue entry
  // stays enabled so that a first one can be made.
  exportar->setEnabled(false);
  eventos->setEnabled(false);
  return menu;
}

// Sets the menu to the state of the sale's manifest. With a closed one, export and events are
// enabled, cancelling is disabled, the closing entry reads "Imp. Encerramento MDF-e" and the issue
// entry reads "&Imprimir MDF-e".
void VerificaMenuMDFe(db::Connection& c, QMenu* menu, const VendaFiscal& v) {
  if (!menu) return;
  // findChild also searches the submenus, so entries nested under the events menu are found from
  // the top one. A name not found gives null, hence the test before each use.
  auto* exportar = menu->findChild<QMenu*>("ExportarMDFe1");
  auto* eventos = menu->findChild<QMenu*>("EventosMDFe1");
  auto* cancelar = menu->findChild<QAction*>("CancelarMDFe1");
  auto* encerrar = menu->findChild<QAction*>("EncerrarMDFe1");
  auto* emitir = menu->findChild<QAction*>("EmitirMDFe1");
  // With no sale selected the state is Nenhum without a query.
  const SituacaoMDFe s = v.numero.empty() ? SituacaoMDFe::Nenhum : SituacaoMDFeVenda(c, v.documento, v.numero);
  if (exportar) exportar->setEnabled(s != SituacaoMDFe::Nenhum);
  if (eventos) eventos->setEnabled(s != SituacaoMDFe::Nenhum);
  // A closed manifest can no longer be cancelled; without one the items keep their state.
  if (cancelar && s != SituacaoMDFe::Nenhum) cancelar->setEnabled(s == SituacaoMDFe::Transito);
  // Closing stays enabled for a manifest already closed, as the entry then serves to print the
  // closing again.
  if (encerrar && s != SituacaoMDFe::Nenhum) encerrar->setEnabled(true);
  if (encerrar)
    encerrar->setText(s == SituacaoMDFe::Encerrado ? "Imp. Encerramento MDF-e" : "Encerrar MDF-e");
  if (emitir) emitir->setText(s == SituacaoMDFe::Nenhum ? "Emitir M&DF-e" : "&Imprimir MDF-e");
}

}  // namespace vendas::fiscal
