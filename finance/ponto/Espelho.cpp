/*
 * Creates the previous month's time-sheet PDFs and takes them through electronic signing.
 * ConsolidaEspelhoPonto inserts the rows; SolicitaAssinatura uploads a PDF and asks for
 * signatures; ConsultaRetornoSolicitacoes later swaps the stored PDF for the signed one. The row
 * itself carries the progress: DocKey means uploaded, SignKey means requested, DataAssinatura
 * means signed. The signature functions read these columns to decide what is left to do, so a
 * sequence that stopped halfway resumes from the last stored step. Those that change an existing
 * row do so under TravaEspelho, and calls to the service go through a client built with the
 * current token.
 */
#include "finance/ponto/Espelho.h"

#include <fstream>

#include "lib/Bloqueio.h"
#include "lib/date_helpers.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

namespace ponto {

namespace {

// The row's lock, held while a handler changes it and released at the end.
class TravaEspelho {
 public:
  // Reads the holder before trying to take the lock, so that a refusal can name who has it. Check
  // tomada() before touching the row; construction itself does not report a refusal.
  TravaEspelho(db::Connection& c, std::int64_t k) : c_(c), k_(std::to_string(k)) {
    atual_ = lib::LeBloqueio(c, "PontoEspelho", k_).value_or("");
    tomada_ = atual_.empty() && lib::TomaBloqueio(c, "PontoEspelho", k_, "A");
    // The take failed although nobody held the lock a moment ago. The second read tells the two
    // cases apart: a text means another user got in between, while an empty one makes recusa()
    // report a missing row.
    if (!tomada_ && atual_.empty()) atual_ = lib::LeBloqueio(c, "PontoEspelho", k_).value_or("");
  }
  ~TravaEspelho() {
    // Only a lock taken here is released, never one found in another user's hands. The exception
    // is swallowed because one leaving a destructor would end the program.
    if (tomada_) try {
        lib::LiberaBloqueio(c_, "PontoEspelho", k_);
      } catch (const std::exception&) {
      }
  }
  bool tomada() const { return tomada_; }
  // Meaningful only when tomada() is false: after a successful take atual_ is empty too, and the
  // text would wrongly speak of a missing row.
  std::string recusa() const {
    return atual_.empty() ? "O Registro que você selecionou não existe no Banco de Dados."
                          : lib::TextoRecusaBloqueio("PontoEspelho", atual_);
  }

 private:
  db::Connection& c_;
  std::string k_, atual_;
  bool tomada_ = false;
};

// A snapshot of one mirror and its employee's contacts. It does not follow later updates, so code
// that writes a key must read the row again before relying on it.
struct Linha {
  std::int64_t controle = 0;
  std::string mesAno, docKey, signKey, nome, email, email2, celular;
  std::optional<std::int64_t> docId;
  bool assinado = false;
};

// The LEFT JOIN still returns a mirror whose employee row is gone; nullopt means that the mirror
// itself does not exist.
std::optional<Linha> LeEspelho(db::Connection& c, std::int64_t k) {
  const auto r = c.query("SELECT e.Controle, e.MesAno, e.DocId, e.DocKey, e.SignKey, e.DataAssinatura, f.Nome, "
                         "f.Email, f.Email2, f.Celular FROM tpontoespelho e LEFT JOIN tfunc f ON f.Controle = "
                         "e.Funcionario WHERE e.Controle = :pC",
                         {{"pC", k}});
  if (r.empty()) return std::nullopt;
  Linha l;
  l.controle = k;
  l.mesAno = r[0]["MesAno"].asString();
  if (!r[0]["DocId"].isNull()) l.docId = r[0]["DocId"].asInt();
  l.docKey = r[0]["DocKey"].asString();
  l.signKey = r[0]["SignKey"].asString();
  l.assinado = !r[0]["DataAssinatura"].isNull();
  l.nome = r[0]["Nome"].asString();
  l.email = r[0]["Email"].asString();
  l.email2 = r[0]["Email2"].asString();
  l.celular = r[0]["Celular"].asString();
  return l;
}

// Missing folders are created first, because ofstream does not create them, and an earlier file of
// the same name is replaced. Binary mode keeps the PDF bytes from newline translation.
void Escreve(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << bytes;
  if (!f) throw db::Error("Não foi possivel gravar o arquivo " + p.string() + ".");
}

// Accepts the id as a number or as text, under either spelling: 42 and "42" both give 42. A value
// of another type is passed over, and when nothing fits the function throws, so callers never go
// on with a made-up id.
std::int64_t IdDe(const nlohmann::json& j) {
  for (const char* n : {"id", "ID"})
    if (j.is_object() && j.contains(n)) {
      if (j[n].is_number_integer()) return j[n].get<std::int64_t>();
      if (j[n].is_string()) return std::stoll(j[n].get<std::string>());
    }
  throw ErroPlugSign("A plataforma não informou o id da pasta.");
}

// Finds a member whatever the case of its name. Text comes back without quotes and a number as its
// JSON form, 12 as "12"; a missing member gives empty text, which callers treat as a failed
// answer.
std::string Membro(const nlohmann::json& j, const char* nome) {
  for (const auto& [k, v] : j.items())
    if (rtl::UpperCase(k) == rtl::UpperCase(nome)) return v.is_string() ? v.get<std::string>() : v.dump();
  return {};
}

// The company at the service, created once per installation; the token in use after it.
std::optional<std::string> Companhia(db::Connection& c, ContextoAssinatura& x, const std::function<void(const std::string&)>& etapa) {
  // nullopt means that the caller may go on, and a text is the error to show. An existing tsign
  // row ends the work here, which keeps later requests from creating another company.
  if (!c.query("SELECT Companie FROM tsign").empty()) return std::nullopt;
  if (etapa) etapa("Criando companhia aguarde...");
  const auto e = c.query("SELECT EmpresaRazaoSocial, Email, CNPJ, CONCAT_WS(' ', Rua, Numero, Complemento) AS "
                         "Endereco, Telefone FROM tempresa ORDER BY Controle LIMIT 1");
  // With no row in tempresa the fields go out blank instead of indexing an empty result.
  const auto campo = [&e](const char* n) { return e.empty() ? std::string() : e[0][n].asString(); };
  // Works on a copy, so the partner token serves this one call and x.servico keeps its own.
  ServicoAssinatura s = x.servico;
  s.token = x.tokenParceiro;
  nlohmann::json empresa;
  try {
    empresa = TPlugSign(s).CreateCompany("Administrador", "da Empresa", campo("EmpresaRazaoSocial"), campo("Email"),
                                         campo("CNPJ"), campo("Endereco"), campo("Telefone"), x.senhaAdministrador, "");
  } catch (const std::exception& erro) {
    return ui::errorText("criar compania", erro.what());
  }
  const std::string token = empresa.contains("access") ? Membro(empresa["access"], "token") : std::string();
  const std::int64_t id = IdDe(empresa);
  if (token.empty()) return ui::errorText("criar compania", "A plataforma não informou o token da companhia.");
  // Replaced before the insert, so the client that SolicitaAssinatura builds next already speaks
  // for the new company, even if storing the row fails.
  if (x.tokenProcesso) *x.tokenProcesso = token;
  try {
    c.execute("INSERT INTO tsign (Companie, Token) VALUES (:pCompanie, :pToken)",
              {{"pCompanie", id}, {"pToken", secrets::seal(token)}});
  } catch (const std::exception& erro) {
    ui::showError("inserir registro em tsign", erro.what());
  }
  return std::nullopt;
}

// The process-wide token wins over the one in servico. It is read at each call, so a Cliente made
// after Companhia sees the replacement.
std::string Token(const ContextoAssinatura& x) { return x.tokenProcesso ? *x.tokenProcesso : x.servico.token; }

TPlugSign Cliente(const ContextoAssinatura& x) {
  ServicoAssinatura s = x.servico;
  s.token = Token(x);
  return TPlugSign(s);
}

}  // namespace

// Any day of January 2025 gives "12/2024". The month is padded to two digits because
// SolicitaAssinatura cuts the year out by position.
std::string MesAnoAnterior(const rtl::Date& hoje) {
  const rtl::Date d = lib::RetornaPrimeiroDiaMesAnterior(hoje);
  return lib::CompletaZeros(std::to_string(d.month), 2) + "/" + std::to_string(d.year);
}

// For "03/2025" the slash becomes a dash, so the name ends in "03-2025.pdf".
std::filesystem::path ArquivoEspelho(const std::filesystem::path& pasta, const std::string& nome,
                                     const std::string& mesAno) {
  std::string mes = mesAno;
  for (char& ch : mes)
    if (ch == '/') ch = '-';
  std::string base = lib::PrimeiraLetraMaiuscula(nome) + " " + mes + ".pdf";
  // Separators, colons and control characters in an employee's name become "_", so the name cannot
  // add a folder level. The cast matters: where char is signed, the bytes of accented letters are
  // negative and would pass as below 32.
  for (char& ch : base)
    if (ch == '/' || ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 32) ch = '_';
  return pasta / "Ponto" / base;
}

std::vector<LinhaRelatorio> LinhasDoPeriodo(db::Connection& c, std::int64_t funcionario, const rtl::Date& de,
                                            const rtl::Date& ate) {
  std::vector<LinhaRelatorio> v;
  // Both ends of the period are included. The fields of LinhaRelatorio are filled by position,
  // with the two workload totals standing between the second and the third pair of entry and exit;
  // keep that order when adding a column.
  for (const auto& r : c.query(
           "SELECT f.DataFechamento, f.DiaSemana, cl.Nome AS TipoJornada, h.Nome AS TipoHorario, fu.Nome, f.Entrada01, "
           "f.Saida01, f.Entrada02, f.Saida02, f.Entrada03, f.Saida03, f.Entrada04, f.Saida04, f.Entrada05, f.Saida05, "
           "f.CargaHorariaTotal, f.CargaHorariaEsperada FROM tpontofechamentojornada f "
           "LEFT JOIN tpontoclassificacaojornada cl ON f.ClassificacaoJornada = cl.Controle LEFT JOIN tpontohorario h ON "
           "f.CodigoHorario = h.Codigo LEFT JOIN tfunc fu ON f.Funcionario = fu.Controle WHERE f.Funcionario = :pF AND "
           "f.DataFechamento >= :pDI AND f.DataFechamento <= :pDF ORDER BY f.DataFechamento DESC, fu.Nome",
           {{"pF", funcionario}, {"pDI", de}, {"pDF", ate}}))
    v.push_back({rtl::FormatDateTime("dd/mm/yyyy", r["DataFechamento"].asDate()), r["DiaSemana"].asString(),
                 r["TipoJornada"].asString(), r["TipoHorario"].asString(), r["Nome"].asString(),
                 r["Entrada01"].asString(), r["Saida01"].asString(), r["Entrada02"].asString(),
                 r["Saida02"].asString(), r["CargaHorariaTotal"].asString(), r["CargaHorariaEsperada"].asString(),
                 r["Entrada03"].asString(), r["Saida03"].asString(), r["Entrada04"].asString(),
                 r["Saida04"].asString(), r["Entrada05"].asString(), r["Saida05"].asString()});
  return v;
}

ResultadoConsolida ConsolidaEspelhoPonto(db::Connection& c, const rtl::Date& hoje,
                                         const std::vector<std::string>& empresa,
                                         const std::function<void(int, int, const std::string&)>& passo,
                                         const std::function<void(const std::string&)>& falha) {
  // Tells a table without any closed day apart from a pass that merely finds nothing to build; the
  // latter still answers Feito.
  if (c.query("SELECT DataFechamento FROM tpontofechamentojornada WHERE DataFechamento IS NOT NULL LIMIT 1").empty())
    return ResultadoConsolida::SemFechamento;
  const std::string mesAno = MesAnoAnterior(hoje);
  // Range and label come from the same `hoje`: 15/03/2025 gives "02/2025" with 01/02/2025 to
  // 28/02/2025.
  const rtl::Date de = lib::RetornaPrimeiroDiaMesAnterior(hoje), ate = lib::RetornaUltimoDiaMesAnterior(hoje);
  const auto funcs =
      c.query("SELECT Controle, Nome FROM tfunc WHERE Ativo IS NULL AND Escala IS NOT NULL ORDER BY Nome");
  int n = 0;
  for (const auto& f : funcs) {
    // Counted before the skips below, so the progress reaches the total even when employees are
    // passed over.
    ++n;
    if (passo) passo(n, static_cast<int>(funcs.size()), f["Nome"].asString());
    const std::int64_t func = f["Controle"].asInt();
    // An existing mirror is left as it is, since it may already be uploaded or signed; this also
    // spares building the PDF.
    if (!c.query("SELECT Controle FROM tpontoespelho WHERE Funcionario = :pF AND MesAno = :pMA",
                 {{"pF", func}, {"pMA", mesAno}})
             .empty())
      continue;
    Relatorio r;
    r.titulo = "Espelho de Ponto";
    r.filtro = "Referente: " + mesAno;
    r.empresa = empresa;
    r.data = {false, false, ""};
    r.linhas = LinhasDoPeriodo(c, func, de, ate);
    // No row is stored for an employee without closed days, so a later run can still build the
    // mirror once days are closed.
    if (r.linhas.empty()) continue;
    // Covers building the PDF and inserting it, so a failure there costs one employee only. An
    // exception from the queries above ends the whole pass.
    try {
      // Another workstation may have built it meanwhile: the unique key keeps one.
      c.execute("INSERT INTO tpontoespelho (Funcionario, Data, MesAno, Arquivo) VALUES (:pFuncionario, :pData, "
                ":pMesAno, :pArquivo) ON DUPLICATE KEY UPDATE Controle = Controle",
                {{"pFuncionario", func}, {"pData", hoje}, {"pMesAno", mesAno}, {"pArquivo", PdfRelatorio(r)}});
    } catch (const std::exception& e) {
      if (falha) falha(ui::errorText("inserir espelho de ponto", e.what()));
    }
  }
  return ResultadoConsolida::Feito;
}

nlohmann::json CamposAssinatura(int n) {
  nlohmann::json a = nlohmann::json::array();
  for (int k = 1; k <= n; ++k) {
    // k goes in as the page number: n = 2 gives one placement on page 1 and one on page 2, and 0
    // gives an empty array.
    a.push_back({{"page", k}, {"type", "image"}, {"width", 300}, {"height", 75}, {"xPos", 50}, {"yPos", 668}});
  }
  return a;
}

Resposta SolicitaAssinatura(db::Connection& c, ContextoAssinatura& x, std::int64_t espelho, const rtl::Date& hoje,
                            const std::function<void(const std::string&)>& etapa) {
  // Held until the function returns, through the calls to the service, so two users cannot upload
  // or request the same mirror at once.
  TravaEspelho trava(c, espelho);
  if (!trava.tomada()) return {false, trava.recusa()};
  auto diz = [&etapa](const char* m) {
    if (etapa) etapa(m);
  };
  diz("Consultando estrutura da companhia aguarde...");
  if (auto erro = Companhia(c, x, etapa)) return {false, *erro};
  // Must come after Companhia, which may have replaced the token.
  TPlugSign cli = Cliente(x);
  diz("Consultando pasta da companhia aguarde...");
  auto l = *LeEspelho(c, espelho);
  const auto ponto = cli.ListFolders("", "Ponto", "");
  // Parent for a new year folder; it is not needed when the year folder already exists.
  std::int64_t pai;
  if (ponto.empty()) {
    diz("Criando pasta da companhia aguarde...");
    pai = cli.CreateFolder("Ponto", "", "");
  } else {
    pai = IdDe(ponto[0]);
  }
  // "03/2025" gives "2025"; a text shorter than seven characters is used whole.
  const std::string ano = l.mesAno.size() >= 7 ? l.mesAno.substr(3, 4) : l.mesAno;
  const auto anos = cli.ListFolders("", ano, "");
  std::int64_t pasta;
  if (anos.empty()) {
    diz("Criando pasta da companhia aguarde...");
    pasta = cli.CreateFolder(ano, std::to_string(pai), "");
  } else {
    pasta = IdDe(anos[0]);
  }
  diz("ID da companhia e pasta localizada com sucesso aguarde...");
  // A stored DocKey means that an earlier attempt got past the upload, so the document is not sent
  // again.
  if (l.docKey.empty()) {
    const auto a = c.query("SELECT Arquivo FROM tpontoespelho WHERE Controle = :pC", {{"pC", espelho}});
    if (a.empty() || a[0]["Arquivo"].isNull()) return {false, "Arquivo não encontrado no Banco de Dados."};
    diz("Enviando documento aguarde...");
    const auto arquivo = ArquivoEspelho(x.pasta, l.nome, l.mesAno);
    Escreve(arquivo, a[0]["Arquivo"].asString());
    const auto doc = cli.UploadFile(arquivo.filename().string(), arquivo, std::to_string(pasta), 1);
    const std::string chave = Membro(doc, "document_key");
    if (chave.empty()) return {false, "A plataforma não informou a chave do documento enviado."};
    // Stored at once, before the request, so a failure further down does not cause a second
    // upload. The row is then read again because l still has the empty key.
    c.execute("UPDATE tpontoespelho SET DocId = :pDocId, DocKey = :pDocKey WHERE Controle = :pC",
              {{"pDocId", IdDe(doc)}, {"pDocKey", chave}, {"pC", espelho}});
    l = *LeEspelho(c, espelho);
  }
  // A request is already pending: refused with an empty text. CancelaSolicitacao clears SignKey
  // and so opens the way to a new one.
  if (!l.signKey.empty() || l.docKey.empty()) return {false, {}};
  nlohmann::json emails = nlohmann::json::array();
  for (const auto* e : {&l.email, &l.email2})
    if (lib::ValidaEmail(*e)) emails.push_back(*e);
  // Checked after the upload; once an address is registered, the next attempt reuses the stored
  // document.
  if (emails.empty()) return {false, "Funcionario precisa ter ao menos um e-mail cadastrado."};
  diz("Solicitando assinatura aguarde...");
  nlohmann::json corpo;
  corpo["document_key"] = l.docKey;
  corpo["email"] = emails;
  corpo["message"] = "Solicitação de assinatura do ponto";
  corpo["width_page"] = "1123";
  nlohmann::json campos = nlohmann::json::array();
  // One inner array per address, in the order of `emails`: two valid addresses give two arrays of
  // one placement each.
  for (std::size_t i = 0; i < emails.size(); ++i) campos.push_back(CamposAssinatura(1));
  corpo["fields"] = campos;
  const auto resposta = cli.SendRequests(corpo);
  if (!resposta) return {false, "A plataforma recusou a solicitação de assinatura."};
  const std::string sk = Membro(*resposta, "signing_key");
  if (sk.empty()) return {false, "A plataforma não informou a chave da solicitação."};
  c.execute("UPDATE tpontoespelho SET DataSolicitacao = :pD, SignKey = :pS WHERE Controle = :pC",
            {{"pD", hoje}, {"pS", sk}, {"pC", espelho}});
  return {true, "Parabens solicitação enviada com sucesso."};
}

Resposta CancelaSolicitacao(db::Connection& c, ContextoAssinatura& x, std::int64_t espelho) {
  TravaEspelho trava(c, espelho);
  if (!trava.tomada()) return {false, trava.recusa()};
  const auto l = *LeEspelho(c, espelho);
  if (l.signKey.empty()) return {false, {}};
  // The service comes first: if it refuses, SignKey stays and the cancellation can be tried again.
  if (!Cliente(x).CancelRequest(l.signKey)) return {false, "A plataforma recusou o cancelamento da solicitação."};
  // DocKey is kept, so a new request uses the document already uploaded.
  c.execute("UPDATE tpontoespelho SET SignKey = NULL WHERE Controle = :pC", {{"pC", espelho}});
  return {true, "Parabens solicitação cancelada com sucesso."};
}

Resposta RelembraSolicitacao(db::Connection& c, ContextoAssinatura& x, std::int64_t espelho, Canal canal) {
  // Takes no lock, since a reminder writes nothing to the row.
  const auto l = LeEspelho(c, espelho);
  if (!l) return {false, "O Registro que você selecionou não existe no Banco de Dados."};
  if (l->signKey.empty()) return {false, {}};
  auto cli = Cliente(x);
  switch (canal) {
    case Canal::Email:
      return cli.RemindByEmail(l->signKey, "Você esqueceu de assinar?")
                 ? Resposta{true, "Parabens E-mail enviado com sucesso."}
                 : Resposta{false, "A plataforma recusou o lembrete por E-mail."};
    case Canal::SMS:
      return cli.RemindBySMS(l->signKey, l->celular) ? Resposta{true, "Parabens SMS enviado com sucesso."}
                                                     : Resposta{false, "A plataforma recusou o lembrete por SMS."};
    case Canal::WhatsApp:
      return cli.RemindByWhatsApp(l->signKey, l->celular)
                 ? Resposta{true, "Parabens WhatsApp enviado com sucesso."}
                 : Resposta{false, "A plataforma recusou o lembrete por WhatsApp."};
  }
  return {};
}

int ConsultaRetornoSolicitacoes(db::Connection& c, ContextoAssinatura& x, const std::vector<std::int64_t>& espelhos,
                                const std::function<void(const std::string&)>& etapa) {
  int gravados = 0;
  auto cli = Cliente(x);
  for (auto k : espelhos) {
    const auto l = LeEspelho(c, k);
    if (!l) continue;
    if (etapa) etapa("Consultando solicitação de " + l->nome + " aguarde...");
    // Signed mirrors and those without a request cost no call to the service.
    if (l->assinado || l->signKey.empty()) continue;
    const auto pedidos = cli.ListRequests("", "", l->docKey, "");
    if (pedidos.empty() || Membro(pedidos[0], "status") != "Signed") continue;
    const auto historico = cli.ListHistories(l->docKey);
    std::string quando;
    // The first "success" entry in the order the service lists them gives the signature time.
    for (const auto& h : historico)
      if (Membro(h, "type") == "success") {
        quando = Membro(h, "time");
        break;
      }
    // Keeps the date part only: "2025-03-05 14:20:00" becomes 2025-03-05. When no date results,
    // the row stays unsigned for a later check.
    const rtl::Date dia = rtl::parseIsoDate(quando.substr(0, 10));
    if (dia.isNull()) continue;
    const Download d = cli.DownloadFile(l->docKey);
    // Taken after the download, so the row is not blocked while the service answers. A mirror in
    // use elsewhere is skipped and picked up by a later check.
    TravaEspelho trava(c, k);
    if (!trava.tomada()) continue;
    if (d.documento()) {
      Escreve(ArquivoEspelho(x.pasta, l->nome, l->mesAno), d.corpo);
      // Date and file go in one statement, so a row is not marked as signed while still holding
      // the unsigned PDF.
      c.execute("UPDATE tpontoespelho SET DataAssinatura = :pD, Arquivo = :pA WHERE Controle = :pC",
                {{"pD", dia}, {"pA", d.corpo}, {"pC", k}});
    } else {
      // Not the signed document (an error answer): the stored mirror stays and the row keeps
      // waiting, so the next check downloads it again.
      continue;
    }
    ++gravados;
  }
  return gravados;
}

}  // namespace ponto
