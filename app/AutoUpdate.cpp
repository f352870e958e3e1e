/*
 * Compares dotted version numbers, fetches and checks a newer package, and hands the new
 * executable to a helper process; the same class also publishes a build. Execute obtains the
 * version on offer, compares it and, on 1, enters Update, while Deploy runs the opposite way:
 * pack, sign, upload, then announce the version. Both share the one FTP client in ftp_, which
 * Connect brings to the current account and folder, and both do their transfers through
 * foraDaTela, which moves them to a worker thread. The settings must be filled before the first
 * call, which ConfiguraAutoUpdate does from the installation.
 */
#include "app/AutoUpdate.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "lib/AssinaturaPacote.h"
#include "app/ContasInstalacao.h"
#include "app/PacoteZib.h"
#include "app/SubstituiExecutavel.h"
#include "lib/system_helpers.h"
#include "platform/net/ftp.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
// Lets Update call getpid() under one name on both platforms.
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Reads the characters from inicio up to, not including, fim as one number. The whole field must
// be consumed: "77" gives 77, while "77b", an empty field or a number too large for long long
// gives 0.
long long campoVersao(const std::string& texto, std::size_t inicio, std::size_t fim) {
  long long v = 0;
  const char* b = texto.data() + inicio;
  const char* e = texto.data() + fim;
  const auto r = std::from_chars(b, e, v);
  return (r.ec == std::errc() && r.ptr == e) ? v : 0;
}

// Runs `tarefa` on a worker thread while this (the screen's) thread keeps the screen
// alive and shows the transfer's progress on `tela`. Exceptions of the task reach the
// caller.
void foraDaTela(net::FtpClient& ftp, ui::WaitScreen* tela, const std::function<void()>& tarefa,
                std::int64_t totalConhecido = 0) {
  // Written by the worker and read by the screen loop, hence atomic. The total starts from the
  // size the caller already knows and is replaced only when the transfer reports a positive one.
  std::atomic<std::int64_t> feito{0}, total{totalConhecido};
  std::atomic<bool> acabou{false};
  ftp.options().progress = [&](std::int64_t d, std::int64_t t) {
    feito = d;
    if (t > 0) total = t;
    return true;
  };
  std::exception_ptr erro;
  std::thread t([&] {
    try {
      tarefa();
    } catch (...) {
      // An exception leaving a thread's function would end the program, so it is kept here and
      // thrown again on the calling thread after the join.
      erro = std::current_exception();
    }
    acabou = true;
  });
  while (!acabou) {
    ui::service().processEvents();
    // Progress is passed in units of 1024 bytes, which keeps large files within int: 3 GiB becomes
    // 3145728. With no known total the bar is left untouched.
    if (tela && total > 0)
      tela->setProgress(static_cast<int>(feito / 1024), static_cast<int>(total / 1024));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The join must come before erro is read and before the locals captured by reference go away.
  // The progress callback refers to those locals too, so it is cleared before returning.
  t.join();
  ftp.options().progress = nullptr;
  if (erro) std::rethrow_exception(erro);
}

fs::path executavelEmExecucao() {
#ifdef _WIN32
  wchar_t buf[32768];
  const DWORD n = GetModuleFileNameW(nullptr, buf, 32768);
  return fs::path(std::wstring(buf, n));
#else
  // When the link cannot be read the error goes into ec and the path comes back empty instead of
  // an exception being thrown.
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec);
#endif
}

// A new folder below the temp folder that only this user can read: the downloaded
// package is checked and unpacked there.
fs::path criaPastaPrivada() {
  std::random_device rd;
  for (int i = 0; i < 20; ++i) {
    std::ostringstream nome;
    nome << "vorlen-atualizacao-" << std::hex << rd() << rd();
    const fs::path p = os::tempFolder() / nome.str();
    std::error_code ec;
    // create_directory answers false for a folder that already exists, so an existing one is never
    // reused; another random name is tried, up to 20 times.
    if (fs::create_directory(p, ec)) {
      fs::permissions(p, fs::perms::owner_all, ec);
      return p;
    }
  }
  throw std::runtime_error("Não foi possível criar a pasta temporária da atualização");
}

// Binary mode keeps the bytes exactly as stored, which the signature depends on.
std::string leArquivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("Não foi possível ler o arquivo " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void gravaArquivo(const fs::path& p, const std::string& dados) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(dados.data(), static_cast<std::streamsize>(dados.size()));
  // Closing first flushes the buffer, so a write that fails only at that point is also caught by
  // the test below.
  out.close();
  if (!out) throw std::runtime_error("Não foi possível gravar o arquivo " + p.string());
}

// The name must be longer than the extension, so a file called just ".ver" is not taken and
// cutting off four characters always leaves some version text.
bool terminaEmVer(const std::string& nome) {
  return nome.size() > 4 && rtl::UpperCase(nome.substr(nome.size() - 4)) == ".VER";
}

}  // namespace

// Walks both texts field by field and stops at the first difference: for "1.0.10" against "1.0.9"
// the first two fields tie, then 10 > 9 gives 1. The loop runs until both texts are used up, and
// the exhausted one supplies zeros.
int CompareVersions(const std::string& disponivel, const std::string& atual) {
  std::size_t a = 0, c = 0;
  while (a <= disponivel.size() || c <= atual.size()) {
    const std::size_t fa = std::min(disponivel.find('.', a), disponivel.size());
    const std::size_t fc = std::min(atual.find('.', c), atual.size());
    const long long va = a <= disponivel.size() ? campoVersao(disponivel, a, fa) : 0;
    const long long vc = c <= atual.size() ? campoVersao(atual, c, fc) : 0;
    if (va != vc) return va > vc ? 1 : -1;
    // Steps past the dot. At the end of a text this gives size + 1, which is what marks it as
    // exhausted in the tests above.
    a = fa + 1;
    c = fc + 1;
  }
  return 0;
}

// Auxiliar is derived from Executavel once, here; assigning another Executavel later does not move
// the helper's path.
TAutoUpdate::TAutoUpdate()
    : UpdateMessage("Há uma nova versão do aplicativo disponível.\nA atualização automática será iniciada."),
      Executavel(executavelEmExecucao()),
      IniciaAuxiliar(app::IniciaProcessoDesacoplado) {
#ifdef _WIN32
  Auxiliar = Executavel.parent_path() / "vorlen-update.exe";
#else
  Auxiliar = Executavel.parent_path() / "vorlen-update";
#endif
}

// Defined here because the header only forward-declares net::FtpClient, and unique_ptr needs the
// complete type to delete it.
TAutoUpdate::~TAutoUpdate() = default;

std::string TAutoUpdate::ExeVersion() const { return lib::RetornaVersaoArquivo(Executavel); }

// With Compact, "sistema.exe" becomes "sistema.zib"; otherwise the file name is used unchanged.
// Update and Deploy both take the name from here, so they must run with the same Compact setting
// to meet on the server.
std::string TAutoUpdate::PackageName() const {
  if (!Compact) return Executavel.filename().string();
  return Executavel.stem().string() + ".zib";
}

// Can be called repeatedly: an open session with the same account is kept, and a changed setting
// or a dropped connection leads to a new login. It runs on the worker thread, so it touches no
// screen.
void TAutoUpdate::Connect() {
  if (FTPHost.empty()) throw std::runtime_error("FTPHost não definido");
  if (!ftp_) ftp_ = std::make_unique<net::FtpClient>();
  const net::FtpAccount& conta = ftp_->account();
  // The account's password goes only over TLS: a server that refuses it gets no login.
  if (conta.host != FTPHost || conta.port != FTPPort || conta.user != FTPUser ||
      conta.password != FTPPassword)
    ftp_->setAccount({FTPHost, FTPPort, FTPUser, FTPPassword, true});  // disconnects
  if (!ftp_->connected()) ftp_->connect();
  if (!ftp_->connected()) throw std::runtime_error("Erro na conexão com o servidor de FTP");
  // The folder is always made absolute ("atual" becomes "/atual"), so calling again on an open
  // session does not descend a second time.
  if (!FTPDir.empty()) ftp_->changeDir(FTPDir.front() == '/' ? FTPDir : "/" + FTPDir);
}

// Any failure, a missing host included, answers false. On success the session stays open for the
// next operation.
bool TAutoUpdate::FTPAvailable() {
  try {
    if (!ftp_) ftp_ = std::make_unique<net::FtpClient>();
    foraDaTela(*ftp_, nullptr, [this] { Connect(); });
    return true;
  } catch (...) {
    return false;
  }
}

// Collects the names ending in ".ver" in the order the server lists them. Only a TransferError
// from the listing is absorbed; an error from Connect reaches the caller.
std::vector<std::string> TAutoUpdate::ListaVersoes() {
  if (!ftp_) ftp_ = std::make_unique<net::FtpClient>();
  std::vector<std::string> versoes;
  auto tela = ui::openWait("AutoUpdate");
  foraDaTela(*ftp_, tela.get(), [&] {
    Connect();
    try {
      for (const std::string& n : ftp_->list())
        if (terminaEmVer(n)) versoes.push_back(n);
    } catch (const net::TransferError&) {
      // A listing the server refuses counts as no version published.
    }
  });
  return versoes;
}

int TAutoUpdate::Execute() {
  if (!OnNeedVersion && !AutoNeedVersionControl)
    throw std::runtime_error("O manipulador do evento OnNeedVersion é obrigatório.");
  std::string disponivel;
  if (AutoNeedVersionControl) {
    const auto versoes = ListaVersoes();
    disponivel = versoes.empty() ? "0.0.0.0" : versoes.front().substr(0, versoes.front().size() - 4);
  } else {
    OnNeedVersion(*this, disponivel);
  }
  if (disponivel.empty()) throw std::runtime_error("Versão disponível inválida (vazia).");
  std::string atual = ExeVersion();
  if (atual.empty()) atual = "1.0.0.0";

  int resultado = CompareVersions(disponivel, atual);
  // The handler receives resultado by reference, so what it leaves there decides the branches
  // below and is also the value returned.
  if (OnCompareVersions) OnCompareVersions(*this, atual, resultado, disponivel);
  if (resultado == 1) {
    ui::Box pergunta;
    pergunta.text = UpdateMessage;
    pergunta.icon = ui::Icon::Information;
    pergunta.buttons = OptionalUpdate ? ui::Buttons::OkCancel : ui::Buttons::Ok;
    // Cancel counts only when the update is optional; with the single Ok button the update goes
    // ahead however the box is closed.
    if (ui::service().ask(pergunta) != ui::Answer::Cancel || !OptionalUpdate) Update();
  } else if (resultado == -1 && OnNeedDeploy) {
    OnNeedDeploy(*this);
  }
  return resultado;
}

// Steps run in a fixed order: find the package, download it with its signature, verify, unpack,
// start the helper. The wait screen belongs to the outer try block, so it is already closed when
// OnTerminate is called, on success and on failure alike.
void TAutoUpdate::Update() {
  try {
    if (!ftp_) ftp_ = std::make_unique<net::FtpClient>();
    auto tela = ui::openWait("AutoUpdate");
    const std::string pacote = PackageName();
    std::vector<std::string> nomes;
    std::optional<std::int64_t> tamanho;
    foraDaTela(*ftp_, tela.get(), [&] {
      Connect();
      nomes = ftp_->list();
      tamanho = ftp_->size(pacote);
    });
    const bool existe = std::any_of(nomes.begin(), nomes.end(), [&](const std::string& n) {
      return rtl::UpperCase(n) == rtl::UpperCase(pacote);
    });
    if (!existe) throw std::runtime_error("Arquivo não disponível no servidor FTP.");

    const fs::path pasta = criaPastaPrivada();
    try {
      // The ".tmp" name keeps the download apart from the executable's final name until the
      // signature has been verified.
      const fs::path baixado = pasta / (fs::path(pacote).stem().string() + ".tmp");
      const fs::path assinatura = pasta / (pacote + ".sig");
      bool semAssinatura = false;
      foraDaTela(*ftp_, tela.get(), [&] {
        ftp_->download(pacote, baixado);
        try {
          ftp_->download(pacote + ".sig", assinatura);
        } catch (const net::TransferError& e) {
          // Only a refusal by the server is treated as a missing signature; other transfer errors
          // go on to the caller as they are.
          if (e.kind() != net::TransferError::Kind::Server) throw;
          semAssinatura = true;
        }
        ftp_->disconnect();
      }, tamanho.value_or(0));

      // Nothing downloaded is opened before its signature checks out.
      if (semAssinatura)
        throw std::runtime_error("Assinatura do pacote não disponível no servidor FTP.");
      if (ChavePublica.empty())
        throw std::runtime_error("Chave pública de verificação da atualização não configurada.");
      if (!lib::VerificaAssinaturaPacote(leArquivo(baixado), leArquivo(assinatura), ChavePublica))
        throw std::runtime_error("A assinatura do pacote de atualização não confere; o sistema não foi atualizado.");

      const fs::path novo = pasta / Executavel.filename();
      if (Compact) {
        tela->setMessage("Descompactando...");
        app::DescompactaZib(baixado, pasta);
        // The package must contain a file with exactly the running executable's name, since that
        // is the path given to the helper.
        if (!fs::is_regular_file(novo))
          throw std::runtime_error("Arquivo " + Executavel.filename().string() + " não encontrado no pacote.");
        fs::remove(baixado);
      } else {
        fs::rename(baixado, novo);
      }
      fs::remove(assinatura);
      // Replaces the file's permissions with read, write and execute for the owner, because a
      // downloaded file need not be executable.
      fs::permissions(novo, fs::perms::owner_all);

      // The process id tells the helper which program must exit before the executable can be
      // replaced. On success the folder is left in place, as the helper still needs the new file
      // in it.
      const app::PedidoSubstituicao pedido{static_cast<long>(getpid()), novo, Executavel};
      if (!IniciaAuxiliar || !IniciaAuxiliar(app::ArgumentosSubstituicao(Auxiliar, pedido)))
        throw std::runtime_error("Não foi possível iniciar a substituição do executável.");
    } catch (...) {
      // The error code overload keeps a failed cleanup from replacing the exception that is being
      // passed on.
      std::error_code ec;
      fs::remove_all(pasta, ec);
      throw;
    }
  } catch (...) {
    if (OnTerminate) OnTerminate();
    throw;
  }
  if (OnTerminate) OnTerminate();
}

void TAutoUpdate::Deploy() {
  if (ChavePrivada.empty())
    throw std::runtime_error("Chave de assinatura da publicação não configurada.");
  if (!ftp_) ftp_ = std::make_unique<net::FtpClient>();
  auto tela = ui::openWait("AutoUpdate");
  // Connecting before packing makes an unreachable server stop the publication before any work is
  // done.
  foraDaTela(*ftp_, tela.get(), [this] { Connect(); });

  const std::string nomeExe = Executavel.filename().string();
  std::string dados = leArquivo(Executavel);
  std::string nomeEnvio = nomeExe;
  if (Compact) {
    tela->setMessage("Compactando...");
    dados = app::CompactaZib({{nomeExe, std::move(dados)}});
    nomeEnvio = PackageName();
  }
  // Signs the bytes that are uploaded, so with Compact the archive and not the executable inside
  // it; Update verifies the same bytes.
  const std::string assinatura = lib::AssinaPacote(dados, ChavePrivada);

  const fs::path pasta = criaPastaPrivada();
  // Removes the folder on every way out, exceptions included; the error code keeps the destructor
  // from throwing.
  struct Limpa {
    fs::path p;
    ~Limpa() {
      std::error_code ec;
      fs::remove_all(p, ec);
    }
  } limpa{pasta};
  gravaArquivo(pasta / nomeEnvio, dados);
  gravaArquivo(pasta / (nomeEnvio + ".sig"), assinatura);

  tela->setMessage("Enviando...");
  foraDaTela(*ftp_, tela.get(), [&] {
    ftp_->upload(pasta / nomeEnvio, nomeEnvio);
    ftp_->upload(pasta / (nomeEnvio + ".sig"), nomeEnvio + ".sig");
  });
  // The version is announced only after the package and signature are uploaded, so a failed upload
  // leaves the old tag standing.
  if (AutoNeedVersionControl) {
    tela->setMessage("Atualizando versão...");
    std::string versao = ExeVersion();
    if (versao.empty()) versao = "1.0.0.0";
    // The tag file is empty because its name alone carries the version.
    gravaArquivo(pasta / "versao", "");
    foraDaTela(*ftp_, tela.get(), [&] {
      try {
        // Old tags go before the new one is uploaded, since Execute reads only the first tag
        // listed.
        for (const std::string& n : ftp_->list())
          if (terminaEmVer(n)) ftp_->remove(n);
      } catch (const net::TransferError&) {
        // An old tag that cannot be listed or removed does not stop the publication.
      }
      ftp_->upload(pasta / "versao", versao + ".ver");
    });
    tela->setMessage("Pronto");
  }
  foraDaTela(*ftp_, tela.get(), [this] { ftp_->disconnect(); });
  // Closes the wait screen before the message box opens.
  tela.reset();
  ui::showMessage("Deploy finalizado.");
}

void ConfiguraAutoUpdate(TAutoUpdate& au) {
  au.FTPHost = app::LeAjuste(app::ajuste::AtualizacaoFtpHost);
  const std::string porta = app::LeAjuste(app::ajuste::AtualizacaoFtpPorta);
  // An empty setting means port 21, "2121" gives 2121, and text that is not a number gives 0.
  au.FTPPort = porta.empty() ? 21 : static_cast<int>(campoVersao(porta, 0, porta.size()));
  au.FTPUser = app::LeAjuste(app::ajuste::AtualizacaoFtpUsuario);
  au.FTPPassword = app::LeAjuste(app::ajuste::AtualizacaoFtpSenha);
  au.FTPDir = app::LeAjuste(app::ajuste::AtualizacaoFtpPasta);
  au.ChavePublica = app::LeAjuste(app::ajuste::AtualizacaoChavePublica);
  au.ChavePrivada = app::LeAjuste(app::ajuste::AtualizacaoChavePrivada);
  au.UpdateMessage = "Há uma nova versão do sistema disponível.\nA atualização automática será iniciada.";
}

// The handler keeps a reference, not a copy, so a version filled in later is seen; the string must
// therefore outlive the handler.
void AssociaVersaoOnLine(TAutoUpdate& au, const std::string& versaoSistemaOnLine) {
  au.OnNeedVersion = [&versaoSistemaOnLine](TAutoUpdate&, std::string& versao) {
    versao = versaoSistemaOnLine;
  };
}

// The comparison is exact: "sim" or an empty setting does not allow publishing.
bool PublicacaoPermitida() { return app::LeAjuste(app::ajuste::AtualizacaoPublicar) == "SIM"; }

// The permission is tested before Deploy, so a refused installation neither connects nor reads the
// signing key.
void PublicaVersao(TAutoUpdate& au) {
  if (!PublicacaoPermitida()) {
    ui::showMessage("A publicação de versões não está habilitada nesta instalação.", ui::Icon::Exclamation);
    return;
  }
  try {
    au.Deploy();
  } catch (const std::exception& e) {
    ui::showError("publicar a versão do sistema", e.what());
  }
}
