/*
 * Implements utility actions of the menus: opening configured pages, preparing an access package
 * for other computers, opening the MySQL account to remote hosts, updating the program and looking
 * up a CNPJ, plus the last-resort handling of exceptions. Outcomes reach the user through message
 * boxes, and screens are created by class name, so callers cope with one that is not registered.
 * The package actions go from the permission and server checks through the choice of a folder to
 * the rewritten ini file and the exported key. An account with a blank password is sent to the
 * password screen before any remote access is arranged.
 */
#include "app/AcoesUtilitarias.h"

#include <arpa/inet.h>
#include <cxxabi.h>

#include <QCheckBox>
#include <QDialog>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "access/Permissao.h"
#include "app/AutoUpdate.h"
#include "lib/ConfigIni.h"
#include "app/ContasInstalacao.h"
#include "lib/ConsultaCadastro.h"
#include "lib/system_helpers.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "lib/system_helpers_qt.h"
#include "platform/net/ping.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

namespace fs = std::filesystem;

namespace app {

// The port in this text and in the router text is a literal and does not follow the connection's
// settings, so the two must be changed together.
const char* const kInstrucoesFirewall =
    "Atenção é obrigatorio fazer a configuração abaixo, para que você utilize o sistema em mais de 1 computador dentro da sua rede local ou utilize de fora de sua empresa pela internet.\n"
    "\n"
    "Primeira parte: criar uma regra de ENTRADA no firewall do windows.\n"
    "\n"
    "Passo 1 - Acesse o painel de controle do windows.\n"
    "Passo 2 - Acesse a opção firewall do windows.\n"
    "Passo 3 - Do lado esquerdo escolha configurações avançadas.\n"
    "Passo 4 - Do lado esquerdo em cima escolha a opção regras de entrada.\n"
    "Passo 5 - Do lado direito em cima escolha a opção nova regra.\n"
    "Passo 6 - Na tela que vai se abrir escolha a opção porta e clique avancar.\n"
    "Passo 7 - No campo que pede o numero da porta digite 3306 e clique avancar.\n"
    "Passo 8 - Agora marque a opção permitir conexão e clique avancar.\n"
    "Passo 9 - Nesta proxima tela não mude nada apenas clique avancar.\n"
    "Passo 10 - Agora onde pede um nome digite MySQL e clique concluir.\n"
    "\n"
    "Segunda parte: criar uma regra de SAIDA no firewall do windows;\n"
    "\n"
    "Passo 1 - Acesse o painel de controle do windows.\n"
    "Passo 2 - Acesse a opção firewall do windows.\n"
    "Passo 3 - Do lado esquerdo escolha configurações avançadas.\n"
    "Passo 4 - Do lado esquerdo em cima escolha a opção regras de saida.\n"
    "Passo 5 - Do lado direito em cima escolha a opção nova regra.\n"
    "Passo 6 - Na tela que vai se abrir escolha a opção porta e clique avancar.\n"
    "Passo 7 - No campo que pede o numero da porta digite 3306 e clique avancar.\n"
    "Passo 8 - Agora marque a opção permitir conexão e clique avancar.\n"
    "Passo 9 - Nesta proxima tela nçao mude nada apenas clique avancar.\n"
    "Passo 10 - Agora onde pede um nome digite MySQL e clique concluir.\n"
    "\n"
    "Ainda com duvidas: Entre em contato com o suporte para mais informações.";

// Shown once the account has a password; without one, kAvisoSenhaEmBranco takes its place.
const char* const kInstrucoesRoteador =
    "Atenção é obrigatorio fazer a configuração abaixo, para que você utilize o sistema de fora de sua empresa pela internet.\n"
    "\n"
    "Primeira parte: definir o IP local deste pc como fixo.\n"
    "\n"
    "Passo 1 - Acesse o painel de controle do windows.\n"
    "Passo 2 - Acesse as configurações de rede.\n"
    "Passo 3 - Defina o IP local como fixo e anote o numero do mesmo pois precisaremos deste numero do IP logo adiante.\n"
    "\n"
    "Segunda parte: criar um encaminhamento da porta 3306 dentro do seu roteador apontando para o IP definido no passo anterior;\n"
    "\n"
    "Passo 1 - Acesse o janela de configurações do seu roteador.\n"
    "Passo 2 - Procure pela opção forwarding ou encaminhamento.\n"
    "Passo 3 - Procure pela opção virtual server ou servidor virtual.\n"
    "Passo 4 - Estes nomes acima podem mudar dependendo do modelo do seu roteador.\n"
    "Passo 5 - Após encontrar o local certo deve adicionar uma nova linha.\n"
    "Passo 6 - Nesta nova linha vai adicionar o encaminhamento da porta 3306 apontando para o IP local fixo definido no pc na primeira parte desta instrução.\n"
    "\n"
    "Ainda com duvidas: Entre em contato com o suporte para mais informações.";

const char* const kAvisoSenhaEmBranco =
    "Atenção verificamos que você esta usando uma senha em branco para o servidor MySQL. Agora que pretende utilizar o Vorlen pela internet, estando de fora de sua empresa, devera obrigatoriamente definir uma senha segura para o servidor MySQL.";

namespace {

// Used both as the class name for ui::createScreen and as the form name for permission checks, so
// a rename has to match both.
constexpr const char* kTelaSenha = "TF_SenhaMySQL";

// typeid on a reference gives the dynamic class, so a db::Error caught as std::exception is still
// named as db::Error. __cxa_demangle returns memory from malloc, hence std::free as the deleter;
// if it fails, the raw name is used.
std::string nomeClasse(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && nome ? nome.get() : typeid(e).name();
}

// Opens a registered screen modally; false when this build has none of that name.
bool abreTelaModal(const std::string& classe) {
  // The screen is owned here, so it is destroyed only after exec() has returned.
  std::unique_ptr<QWidget> tela(ui::createScreen(classe));
  if (!tela) return false;
  if (auto* d = qobject_cast<QDialog*>(tela.get())) d->exec();
  return true;
}

// Common path of the two package menu items, which differ in permission, suggested file name and
// host. Permission and server checks come before the file dialog, so a refused user is not asked
// for a file first.
void pacoteAcesso(db::Connection& conexao, const char* funcao, const char* nomeArquivo, bool remoto,
                  const EscolheArquivo& escolheArquivo, const BaixaPacoteRede& baixaPacoteRede) {
  if (!VerificaPermissao(conexao, funcao, kTelaSenha)) return;
  // The host is the one this program is connected to, so an empty or loopback host means the
  // server runs on this computer.
  if (!HostDoServidorLocal(conexao.params().host)) {
    ui::showMessage("Esse menu deve ser utilizado somente do PC servidor.", ui::Icon::Error);
    return;
  }
  // Only the folder of the chosen file is used further on; an empty result means nothing was
  // chosen and ends the action.
  const auto arquivo = escolheArquivo(nomeArquivo);
  if (!arquivo) return;
  // The remote package carries this computer's IP address, the local one its name.
  const std::string host = remoto ? lib::RetornaIPLocal() : lib::RetornaVariavelAmbiente("COMPUTERNAME");
  GravaPacoteAcesso(conexao, PastaPacoteAcesso(arquivo->parent_path()), host, baixaPacoteRede);
}

}  // namespace

// Decides from the text alone, without a name lookup, so any name other than localhost gives
// false, even this computer's own. An empty host counts as local, and "[::1]" loses its brackets
// and passes as the IPv6 loopback.
bool HostDoServidorLocal(const std::string& host) {
  std::string h = host;
  // The unsigned char parameter matters: std::tolower is undefined for the negative values that a
  // plain char can hold.
  std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
  if (h.empty() || h == "localhost") return true;
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  in_addr v4{};
  if (::inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, h.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

void AbreEndereco(const std::string& endereco) { lib::AbreLink(endereco); }

std::string EnderecoPagina(PaginaExterna pagina) {
  // No default label, so the compiler can warn when an enumerator is added without a page; the
  // return after the switch covers values outside the enumeration.
  switch (pagina) {
    case PaginaExterna::SiteFabricante: return LeAjuste(ajuste::PaginaSite);
    case PaginaExterna::PortalNFe: return LeAjuste(ajuste::PaginaNFe);
    case PaginaExterna::PortalMDFe: return LeAjuste(ajuste::PaginaMDFe);
    case PaginaExterna::ComprarCertificado: return LeAjuste(ajuste::PaginaCertificado);
    case PaginaExterna::ReagendarVideoconferencia: return LeAjuste(ajuste::PaginaVideoconferencia);
  }
  return {};
}

void AbrePagina(PaginaExterna pagina) {
  const std::string endereco = EnderecoPagina(pagina);
  // An empty setting means there is no page to open, and the action ends without a message.
  if (!endereco.empty()) AbreEndereco(endereco);
}

std::string EnderecoConsultaCFe(const std::string& modoSAT) {
  if (modoSAT == "SAT") return LeAjuste(ajuste::PaginaCFeSAT);
  if (modoSAT == "MFE") return LeAjuste(ajuste::PaginaCFeMFE);
  return {};
}

void Consultarnositeestadual1Click(const std::string& modoSAT) {
  if (modoSAT != "SAT" && modoSAT != "MFE") {
    ui::showMessage("Não existe nenhum hardware emissor de CF-e configurado no sistema.", ui::Icon::Exclamation);
    return;
  }
  // The mode is known at this point, so an empty address can only mean that the page is not
  // configured; unlike an unknown mode, this is passed over silently.
  const std::string endereco = EnderecoConsultaCFe(modoSAT);
  if (!endereco.empty()) AbreEndereco(endereco);
}

// Codes 2006 and 2013 are MySQL's client errors for a server that has gone away and for a
// connection lost during a query. The text comparison catches the same failures when the exception
// carries no such code; it needs the whole message, prefix included.
bool ConexaoPerdida(const std::exception& e) {
  if (const auto* erro = dynamic_cast<const db::Error*>(&e))
    if (erro->code() == 2006 || erro->code() == 2013) return true;
  const std::string m = e.what();
  return m == "SQL Error: MySQL server has gone away" ||
         m == "SQL Error: Lost connection to MySQL server during query";
}

// A lost connection gets a short notice and one attempt to reconnect; any other error is shown
// with its class and message. The failed operation is not repeated, so the user has to start it
// again. conexao may be null, in which case only the notice appears.
void ApplicationEvents1Exception(const std::exception& e, db::Connection* conexao) {
  if (!ConexaoPerdida(e)) {
    ui::showMessage("Ocorreu um erro de excessão registrado pelo (ApplicationEvents).\n\nClasse do erro: " +
                        nomeClasse(e) + "\n\nMensagem do erro: " + e.what(),
                    ui::Icon::Error);
    return;
  }
  ui::showMessage("Houve um erro de comunicação com o servidor, tente novamente.", ui::Icon::Exclamation);
  if (!conexao) return;
  try {
    // Copied before disconnect(), so that connect() does not depend on what the connection still
    // holds afterwards.
    const db::ConnectParams params = conexao->params();
    conexao->disconnect();
    conexao->connect(params);
  } catch (const std::exception& falha) {
    // Reported here and not thrown on, since this function is itself the handler of exceptions.
    ui::showError("reconectar ao servidor", falha.what());
  }
}

// Counterpart for a thrown value that is not a std::exception: it has no class name or message to
// read, so the box keeps its layout with the class given as unknown.
void ApplicationEvents1ExceptionDesconhecida() {
  ui::showMessage("Ocorreu um erro de excessão registrado pelo (ApplicationEvents).\n\nClasse do erro: "
                  "desconhecida\n\nMensagem do erro: ",
                  ui::Icon::Error);
}

// "/x" and "/x/" lead to the same package folder inside x. A chosen folder that already bears the
// package name is used as it is, so a second one is not nested in it. Appending an empty path adds
// the closing separator.
fs::path PastaPacoteAcesso(const fs::path& pastaEscolhida) {
  fs::path pasta = pastaEscolhida;
  // "/x/" has an empty file name; parent_path() turns it into "/x", without which the name
  // comparison below would miss.
  if (!pasta.has_filename()) pasta = pasta.parent_path();
  if (pasta.filename() == "Vorlen") return pasta / "";
  return pasta / "Vorlen" / "";
}

void GravaPacoteAcesso(db::Connection& conexao, const fs::path& pasta, const std::string& host,
                       const BaixaPacoteRede& baixaPacoteRede) {
  {
    // Held in this inner block so that it is released before the network package is fetched and
    // the closing box appears.
    auto espera = ui::openWait("Criando diretorio aguarde...");
    espera->setDetail(pasta.string());
    std::error_code ec;
    // A failure here is not tested at once: copying into a missing folder fails too and sets ec
    // again, so the check after the copy covers both.
    fs::create_directories(pasta, ec);
    espera->setMessage("Copiando arquivos aguarde...");
    const fs::path copia = pasta / kVorlenIni;
    fs::copy_file(os::programFolder() / kVorlenIni, copia, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      ui::showMessage("Erro na copia do Vorlen.ini", ui::Icon::None);
    } else {
      try {
        const auto empresa = conexao.query("SELECT NFCeWork FROM tempresa WHERE Controle = :pC", {{"pC", 1}});
        ini::IniFile f(copia);
        // Changes the copy alone. It starts with this computer's settings, where the host may be a
        // loopback one that is useless elsewhere, and gets the host the other computer must use.
        f.writeString(SecaoFilial(1), "Host", lib::CodificaTexto("C", host));
        // The company row keeps the installation code already encoded: copied as stored.
        GravaHostEspCodificado(f, 1, empresa.empty() ? std::string() : empresa[0]["NFCeWork"].asString());
        f.save();
        // The other computer opens the sealed values with the installation's key.
        secrets::exportKey(pasta / kArquivoChave);
      } catch (const std::exception& e) {
        ui::showError("gravar o Vorlen.ini do pacote de acesso", e.what());
      }
    }
  }
  if (baixaPacoteRede) baixaPacoteRede(pasta);
  ui::showMessage("Parabens arquivos copiados com sucesso.", ui::Icon::Information);
}

void SalvarParaAcessarRedeLocalClick(db::Connection& conexao, const EscolheArquivo& escolheArquivo,
                                     const BaixaPacoteRede& baixaPacoteRede) {
  pacoteAcesso(conexao, "Menu Permite Salvar Vorlen Rede Loc", "Vorlen arquivos para acesso rede local", false,
               escolheArquivo, baixaPacoteRede);
}

void SalvarParaAcessarRemotamenteClick(db::Connection& conexao, const EscolheArquivo& escolheArquivo,
                                       const BaixaPacoteRede& baixaPacoteRede) {
  pacoteAcesso(conexao, "Menu Permite Salvar Vorlen Remoto", "Vorlen arquivos para acesso remoto", true,
               escolheArquivo, baixaPacoteRede);
}

void LIberarPortaClick(db::Connection& conexao) {
  if (!VerificaPermissao(conexao, "Menu Permite Host Coringa MySQL", kTelaSenha)) return;
  LiberaHostRemoto(conexao);
}

void LiberaHostRemoto(db::Connection& conexao) {
  // An account without a password is never opened to other hosts.
  if (conexao.params().password.empty()) {
    ui::showMessage(kAvisoSenhaEmBranco, ui::Icon::Information);
    abreTelaModal(kTelaSenha);
    return;
  }
  try {
    const std::string usuario = conexao.params().user;
    // The name is joined into the text of the RENAME statement below, so it must be a plain
    // identifier first; the lookup can bind it as a parameter.
    if (!db::isValidIdentifier(usuario)) throw db::Error("Usuário inválido: '" + usuario + "'.");
    // Compared with = and not LIKE, so "%" is matched literally: it finds the account entry that
    // accepts any host.
    const auto liberado = conexao.query("SELECT Host FROM mysql.user WHERE Host = :pH AND User = :pU",
                                        {{"pH", "%"}, {"pU", usuario}});
    // The rename would fail if the target account already existed, so finding it counts as already
    // done.
    if (!liberado.empty()) {
      ui::showMessage("Liberação ja realizada anteriormente.", ui::Icon::Exclamation);
    } else {
      // The account keeps its password and rights; only the hosts it accepts change.
      conexao.execute("RENAME USER '" + usuario + "'@'localhost' TO '" + usuario + "'@'%'");
      ui::showMessage("Parabens liberação realizada com sucesso.", ui::Icon::Information);
    }
  } catch (const std::exception& e) {
    ui::showError("permitir acesso remoto ao MySQL", e.what());
  }
  // The firewall steps are shown whether the account was changed now, had been changed before or
  // could not be changed; the blank-password path has already returned.
  ui::showMessage(kInstrucoesFirewall, ui::Icon::Information);
}

void AbrirEncaminhamentoDaPortaClick(db::Connection& conexao) {
  if (!VerificaPermissao(conexao, "Menu Permite Trocar Senha do MySQL", kTelaSenha)) return;
  if (!conexao.params().password.empty()) {
    ui::showMessage(kInstrucoesRoteador, ui::Icon::Information);
    return;
  }
  ui::showMessage(kAvisoSenhaEmBranco, ui::Icon::Information);
  abreTelaModal(kTelaSenha);
}

// Reaches the central server in two steps, a probe of its port and then a real connection, and
// either failure gives the same notice. Only when a later version is published there does the
// updater run.
void Atualizar1Click(TAutoUpdate& au, const db::ConnectParams& adm, const rtl::Date& dataVersao,
                     std::string& versaoSistemaOnLine) {
  const auto indisponivel = [] {
    ui::showMessage("Neste momento o servidor esta indisponivel, tente mais tarde.", ui::Icon::Exclamation);
  };
  // An installation without the central server's address has no server to reach.
  const int r = adm.host.empty() ? -1 : net::PingHost(10000, adm.host, static_cast<int>(adm.port), [] {
    ui::service().processEvents();
    return true;
  });
  if (r != 0) return indisponivel();
  db::Connection central;
  try {
    central.connect(adm);
  } catch (const std::exception&) {
    return indisponivel();  // the port answers but the server does not take the connection
  }
  // The comparison is strict, so a published version with the same date as the running one does
  // not count as newer. One row is enough to know.
  const auto publicada =
      central.query("SELECT VersaoData FROM tversao WHERE VersaoData > :pVersaoData LIMIT 1",
                    {{"pVersaoData", dataVersao}});
  // Only the answer was needed, so the connection is not kept open while boxes are shown and the
  // update runs.
  central.disconnect();
  if (publicada.empty()) {
    ui::showMessage("Parabéns sua versão ja é a mais recente do Vorlen.", ui::Icon::Information);
    return;
  }
  versaoSistemaOnLine = "1.0.4.100";
  AssociaVersaoOnLine(au, versaoSistemaOnLine);  // as the start-up's update does
  au.OptionalUpdate = true;
  au.UpdateMessage = "Há uma nova versão do Vorlen disponível.\r\nDeseja que a atualização automática seja iniciada agora?";
  try {
    au.Execute();
  } catch (const std::exception& e) {
    ui::showError("atualizar o sistema", e.what());
  }
}

// mecanismo selects the way: "0" is switched off, "1" opens the lookup screen, "2" asks for a
// number and queries directly. Any other value does nothing.
void ConsultarCNPJ1Click(const std::string& mecanismo) {
  if (mecanismo == "0") {
    ui::showMessage("Consulta desativada, acesse a central de configuração e ative.", ui::Icon::Exclamation);
  } else if (mecanismo == "1") {
    std::unique_ptr<QWidget> tela(ui::createScreen("TF_ConsultaCNPJ"));
    if (!tela) {
      ui::showMessage("A tela TF_ConsultaCNPJ ainda não está disponível nesta versão do sistema.",
                      ui::Icon::Exclamation);
      return;
    }
    // The option is switched on and locked for this use of the screen; if the screen has no such
    // box, the step is skipped.
    if (auto* fica = tela->findChild<QCheckBox*>("CkNaoFecha")) {
      fica->setChecked(true);
      fica->setEnabled(false);
    }
    if (auto* d = qobject_cast<QDialog*>(tela.get())) d->exec();
  } else if (mecanismo == "2") {
    // The federal register lookup the company screen makes, for a number typed here.
    const auto digitado = ui::inputBox("Consultar CNPJ", "Informe o CNPJ", "");
    if (!digitado) return;
    // Letters are kept and raised to capitals while spaces are dropped: "12 abc 34" becomes
    // "12ABC34". This happens before validation, so the check and the query see the same text.
    std::string cnpj;
    for (char ch : lib::RemoveMascara(*digitado))
      if (ch != ' ') cnpj += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (!lib::ValidaCNPJ(cnpj)) {
      ui::showMessage("CNPJ inválido.", ui::Icon::Exclamation);
      return;
    }
    const auto r = lib::ConsultaCNPJReceita(cnpj);
    // Without a result there is nothing to format, and the action ends here without a box of its
    // own.
    if (!r) return;
    ui::showMessage(TextoEmpresaReceita(cnpj, *r), ui::Icon::Information);
  }
}

// The address is joined piece by piece so that an empty part leaves no stray separator: street
// "Rua A", number "10", complement "***" and district "Centro" give "Rua A, 10 - Centro".
std::string TextoEmpresaReceita(const std::string& cnpj, const lib::EmpresaReceita& r) {
  std::string endereco = r.logradouro;
  if (!r.numero.empty()) endereco += ", " + r.numero;
  // A complement made up of asterisks alone is treated as blank; a single other character is
  // enough to keep it whole.
  if (!r.complemento.empty() && r.complemento.find_first_not_of('*') != std::string::npos)
    endereco += " " + r.complemento;
  if (!r.bairro.empty()) endereco += " - " + r.bairro;
  return "CNPJ: " + lib::MascaraCNPJ(cnpj) + "\nRazão social: " + r.nome + "\nNome fantasia: " + r.fantasia +
         "\nAbertura: " + (r.abertura.isValid() ? rtl::DateToStr(r.abertura) : std::string()) +
         "\nEndereço: " + endereco + "\nCidade: " + r.cidade + " - " + r.uf + "  CEP: " + lib::MascaraCEP(r.cep) +
         "\nTelefone: " + r.telefone + "\nE-mail: " + r.email + "\nSituação: " + r.situacao;
}

}  // namespace app
