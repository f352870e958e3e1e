// The e-signature client against a loopback HTTPS service: the 21 operations' methods,
// paths and query orders, the two kinds of Authorization, the multipart bodies, the
// status rules, the argument checks, and secrets masked in errors.
#include <gtest/gtest.h>

#include "ServicoAssinaturaTeste.h"
#include "finance/ponto/PlugSign.h"
#include "platform/testing/testing.h"

namespace {

using ponto::ErroPlugSign;

// Each test gets its own loopback service and temporary folder, since gtest builds a new fixture
// per test. A test scripts an answer under a "METHOD path" key, calls the client from `cli()`,
// then compares the return value or the error and reads what the service recorded.
struct PontoPlugSign : ::testing::Test {
  ServicoAssinaturaTeste servico;
  testing_support::TempDir dir;
  // Points the client at the loopback address and gives it the service's own CA for the HTTPS
  // connection. The token literal is repeated in the expected Authorization values and in the
  // masking check, so changing it here means changing it there too.
  ponto::TPlugSign cli() {
    ponto::ServicoAssinatura s;
    s.base = servico.base();
    s.token = "tok3n-da-empresa";
    s.opcoes.caBundle = servico.ca();
    return ponto::TPlugSign(s);
  }
  // The target comes back with its query still percent-encoded, which is why the expected strings
  // are encoded as well. At least one request must have been recorded, because `back()` on an
  // empty list is undefined.
  std::string ultimo() { return servico.pedidos().back().metodo + " " + servico.pedidos().back().alvo; }
};

// Answers are keyed by method and path without the query, while the recorded target includes it.
// One scripted answer therefore serves several cases, such as the three forms of folder creation.
TEST_F(PontoPlugSign, MethodsPathsAndQueryOrders) {
  const char* lista = R"({"data":[{"id":5}]})";
  const char* objeto = R"({"data":{"id":5}})";
  for (const char* r : {"GET /api/companies", "GET /api/docs", "GET /api/folders", "GET /api/requests",
                        "GET /api/histories/DK1"})
    servico.responde(r, 200, lista);
  servico.responde("GET /api/companies/9", 200, objeto);
  for (const char* r : {"PUT /api/docs/3", "PUT /api/companies/9", "PUT /api/folders/4", "DELETE /api/folders/4",
                        "DELETE /api/docs", "POST /api/requests/cancelled", "POST /api/reminders/whatsapp",
                        "POST /api/reminders/sms"})
    servico.responde(r, 200, "{}");
  // A 204 with an empty body must count as success too: the e-mail reminder below is expected to
  // return true without any JSON to read.
  servico.responde("POST /api/reminders/email", 204, "");
  // The new folder's id sits at the top level here, not under `data`, and `CreateFolder` returns
  // it as 77.
  servico.responde("POST /api/folders", 201, R"({"id":77})");
  auto c = cli();
  // The lambdas hold the client by reference and run only in the loop below, so it must outlive
  // the table. Checks on a return value sit inside the lambda; the request is checked after it.
  struct Caso {
    std::function<void()> chama;
    const char* pedido;
  };
  // Blank arguments leave their key out of the query, and the key order is the client's, not that
  // of the parameters: `ListDocuments("n", "f", "Yes", "dk", "No", "7")` sends `editted` first and
  // `name` last. Values are encoded as UTF-8 bytes, so "João" becomes `Jo%C3%A3o` and a space
  // `%20`. Keys are compared letter by letter, including `accessbility` for listing and creating
  // against `accessibility` for updating.
  const Caso casos[] = {
      {[&] { c.ListFolders("", "Ponto", ""); }, "GET /api/folders?name=Ponto"},
      {[&] { EXPECT_EQ(c.CreateFolder("2024", "", ""), 77); }, "POST /api/folders?name=2024"},
      {[&] { c.CreateFolder("2024", "12", ""); }, "POST /api/folders?name=2024&folder=12"},
      {[&] { c.CreateFolder("2024", "12", "OnlyMe"); }, "POST /api/folders?name=2024&accessbility=OnlyMe&folder=12"},
      {[&] { c.ListFolders("1", "A B", "Everyone"); }, "GET /api/folders?id=1&name=A%20B&accessbility=Everyone"},
      {[&] { EXPECT_TRUE(c.UpdateFolder("4", "Ponto", "Departments")); },
       "PUT /api/folders/4?name=Ponto&accessibility=Departments"},
      {[&] { EXPECT_TRUE(c.DeleteFolder("4")); }, "DELETE /api/folders/4"},
      {[&] { c.ListCompanies(""); }, "GET /api/companies"},
      {[&] { c.ListCompanies("João"); }, "GET /api/companies?name=Jo%C3%A3o"},
      {[&] { c.GetCompany("9"); }, "GET /api/companies/9"},
      {[&] { EXPECT_TRUE(c.UpdateCompany("9", "Ana", "Loja", "1", "Rua", "11", "Active")); },
       "PUT /api/companies/9?name=Ana&company_name=Loja&cnpj=1&address=Rua&phone=11&status=Active"},
      {[&] { c.ListDocuments("n", "f", "Yes", "dk", "No", "7"); },
       "GET /api/docs?editted=Yes&is_template=No&folder=7&document_key=dk&file_name=f&name=n"},
      {[&] { c.ListDocuments("", "", "", "dk", "", ""); }, "GET /api/docs?document_key=dk"},
      {[&] { EXPECT_TRUE(c.UpdateDocument("3", "novo", "7")); }, "PUT /api/docs/3?name=novo&folder=7"},
      {[&] { EXPECT_TRUE(c.DeleteDocument("3")); }, "DELETE /api/docs?id=3"},
      {[&] { c.ListRequests("a@b.com", "", "DK1", "Pending"); },
       "GET /api/requests?email=a%40b.com&document=DK1&status=Pending"},
      {[&] { EXPECT_TRUE(c.CancelRequest("SK1")); }, "POST /api/requests/cancelled?signing_key=SK1"},
      {[&] { EXPECT_TRUE(c.RemindByWhatsApp("SK1", "11999998888")); },
       "POST /api/reminders/whatsapp?signing_key=SK1&phone=11999998888"},
      {[&] { EXPECT_TRUE(c.RemindBySMS("SK1", "11999998888")); },
       "POST /api/reminders/sms?signing_key=SK1&phone=11999998888"},
      {[&] { EXPECT_TRUE(c.RemindByEmail("SK1", "Você esqueceu de assinar?")); },
       "POST /api/reminders/email?signing_key=SK1&message=Voc%C3%AA%20esqueceu%20de%20assinar%3F"},
      {[&] { c.ListHistories("DK1"); }, "GET /api/histories/DK1"},
  };
  // The request is read right after its call, because `ultimo()` only knows the latest one.
  for (const auto& k : casos) {
    k.chama();
    EXPECT_EQ(ultimo(), k.pedido);
    EXPECT_EQ(servico.pedidos().back().autorizacao, "Bearer tok3n-da-empresa") << k.pedido;
  }
  // Refused statuses: false, never an error.
  servico.responde("DELETE /api/docs", 422, R"({"message":"no"})");
  // Scripting the same key again replaces the earlier 200, so this repeats a call that succeeded
  // in the table.
  EXPECT_FALSE(c.DeleteDocument("3"));
  servico.responde("POST /api/requests/cancelled", 500, "erro");
  // The body is not JSON, yet the result is still a plain false: a refusal must not depend on
  // parsing the answer.
  EXPECT_FALSE(c.CancelRequest("SK1"));
  // A list answer without `data`, or with an object there.
  servico.responde("GET /api/folders", 200, R"({"dados":[]})");
  EXPECT_THROW(c.ListFolders("", "", ""), ErroPlugSign);
  servico.responde("GET /api/folders", 200, R"({"data":{"id":1}})");
  try {
    c.ListFolders("", "", "");
    ADD_FAILURE();
  } catch (const ErroPlugSign& e) {
    EXPECT_EQ(std::string(e.what()), "Conversion from object to array is not supported");
  }
}

// The file `x.pdf` is never created, so the upload cases also show that the arguments are judged
// before a missing file is reported.
TEST_F(PontoPlugSign, ChecksRunInOrderBeforeAnythingIsSent) {
  auto c = cli();
  struct Caso {
    std::function<void()> chama;
    const char* mensagem;
  };
  // Several cases break more than one rule, and the expected message fixes which check wins: with
  // all fields blank `CreateCompany` asks for the first name, and with "Ana" given it asks for the
  // last name. Spaces alone count as blank, and the fixed words are case-sensitive, so "onlyme"
  // and "yes" are refused.
  const Caso casos[] = {
      {[&] { c.CreateFolder("x", "", "onlyme"); }, "Acessibilidade inválida"},
      {[&] { c.CreateFolder(" ", "", ""); }, "Informe o nome"},
      {[&] { c.CreateCompany("Ana", "", "", "", "", "", "", "", ""); },
       "Informe o sobrenome do administrador da empresa"},
      {[&] { c.CreateCompany("", "", "", "", "", "", "", "", ""); }, "Informe o nome do administrador da empresa"},
      {[&] { c.CreateCompany("A", "B", "C", "d@e.com", "1", "R", "1", "", "Ativo"); }, "Status inválido"},
      {[&] { c.UpdateCompany("9", "A", "C", "1", "R", "1", ""); }, "Informe o status"},
      {[&] { c.UploadFile("n", dir / "x.pdf", "", 2); }, "Informe 0 ou 1 para optimizer"},
      {[&] { c.UploadFile("", dir / "x.pdf", "", 1); }, "Informe o nome do arquivo"},
      {[&] { c.UploadFileWithRequest("n", dir / "x.pdf", "m", "", 0); }, "Informe o e-mail"},
      {[&] { c.UploadFileWithRequest("n", dir / "x.pdf", "m", "e", 3); }, "Informe 0 ou 1 para chain"},
      {[&] { c.CancelRequest("   "); }, "Informe o signing key"},
      {[&] { c.DownloadFile(""); }, "Informe a chave do documento"},
      {[&] { c.UpdateDocument("1", "", "2"); }, "Todos os parâmetros são obrigatórios"},
      {[&] { c.UpdateFolder("1", "n", ""); }, "Todos os parâmetros são obrigatórios"},
      {[&] { c.UpdateFolder("1", "n", "everyone"); }, "Acessibilidade inválida"},
      {[&] { c.ListDocuments("", "", "sim", "", "", ""); }, "Editted (Yes/No)"},
      {[&] { c.ListDocuments("", "", "", "", "yes", ""); }, "Is template (Yes/No)"},
      {[&] { c.ListRequests("", "", "", "Assinado"); }, "Status inválido"},
      {[&] { c.RemindBySMS("SK", ""); }, "Todos os parâmetros são obrigatórios"},
      {[&] { c.DeleteFolder(""); }, "Informe o código"},
      {[&] { c.GetCompany(""); }, "Informe o ID"},
      {[&] { c.SendRequests(nlohmann::json::array()); }, "Informe os dados para envio"},
  };
  for (const auto& k : casos) {
    try {
      k.chama();
      ADD_FAILURE() << k.mensagem;
    } catch (const ErroPlugSign& e) {
      EXPECT_EQ(std::string(e.what()), k.mensagem);
    }
  }
  // Checked once after the loop: a single request sent by any of the cases would leave the list
  // non-empty.
  EXPECT_TRUE(servico.pedidos().empty());
}

TEST_F(PontoPlugSign, CompanyRequestsUploadsAndDownloads) {
  auto c = cli();
  servico.responde("POST /api/companies", 201, R"({"company":{"id":31,"access":{"token":"novo"}}})");
  const auto e = c.CreateCompany("Administrador", "da Empresa", "Loja Ação", "a@b.com", "11222333000181", "Rua 1",
                                 "1133334444", "S3nh@Adm", "");
  EXPECT_EQ(e["id"], 31);
  EXPECT_EQ(ultimo(),
            "POST /api/companies?name=Administrador&last_name=da%20Empresa&company_name=Loja%20A%C3%A7%C3%A3o&"
            "email=a%40b.com&cnpj=11222333000181&address=Rua%201&phone=1133334444&password=S3nh%40Adm");
  // 422: the answer's JSON as the message (non-ASCII escaped), the password masked.
  servico.responde("POST /api/companies", 422, R"({"message":"senha S3nh@Adm fraca, João"})");
  try {
    c.CreateCompany("A", "B", "C", "d@e.com", "1", "R", "1", "S3nh@Adm", "Active");
    ADD_FAILURE();
  } catch (const ErroPlugSign& erro) {
    EXPECT_EQ(std::string(erro.what()), R"({"message":"senha *** fraca, Jo\u00e3o"})");
  }
  // Compares only the last 33 characters, enough to show that a given status goes before the
  // password. The target must be at least that long, or the unsigned subtraction wraps and
  // `substr` throws.
  EXPECT_EQ(ultimo().substr(ultimo().size() - std::string("status=Active&password=S3nh%40Adm").size()),
            "status=Active&password=S3nh%40Adm");
  servico.responde("POST /api/folders", 422, R"({"error":"tok3n-da-empresa invalido"})");
  try {
    c.CreateFolder("x", "", "");
    ADD_FAILURE();
  } catch (const ErroPlugSign& erro) {
    // The token is masked although it was no argument of this call; it comes from the client's
    // settings.
    EXPECT_EQ(std::string(erro.what()), R"({"error":"*** invalido"})");
  }

  // Requests: only 200 and 204 give the object.
  nlohmann::json corpo{{"document_key", "DK1"}};
  servico.responde("POST /api/requests/documents", 201, R"({"data":{"signing_key":"SK9"}})");
  // The body is the same as in the 200 case below, so the status alone makes the result empty.
  EXPECT_FALSE(c.SendRequests(corpo).has_value());
  servico.responde("POST /api/requests/documents", 200, R"({"data":{"signing_key":"SK9"}})");
  EXPECT_EQ((*c.SendRequests(corpo))["signing_key"], "SK9");
  // Both sides are compared as parsed JSON, so key order and spacing in the sent body do not
  // matter.
  EXPECT_EQ(nlohmann::json::parse(servico.pedidos().back().corpo), corpo);

  // Uploads: the bare token, the fields in order, no folder when blank, the file part.
  testing_support::writeFile(dir / "Ana Souza 03-2026.pdf", "%PDF-1.4 conteudo");
  servico.responde("POST /api/files/upload", 200, R"({"data":{"id":4,"document_key":"DK4"}})");
  EXPECT_EQ(c.UploadFile("Ana Souza 03-2026.pdf", dir / "Ana Souza 03-2026.pdf", "", 1)["document_key"], "DK4");
  auto p = servico.pedidos().back();
  EXPECT_EQ(p.autorizacao, "tok3n-da-empresa");
  // A vector of pairs, not a map, so the order of the form fields is checked as well.
  EXPECT_EQ(p.campos, (std::vector<std::pair<std::string, std::string>>{{"name", "Ana Souza 03-2026.pdf"},
                                                                       {"optimizer", "1"}}));
  EXPECT_EQ(p.arquivo, "%PDF-1.4 conteudo");
  EXPECT_EQ(p.nomeArquivo, "Ana Souza 03-2026.pdf");
  // Zero is a real value and is sent as "0", unlike a blank folder, which is left out.
  c.UploadFile("n", dir / "Ana Souza 03-2026.pdf", "12", 0);
  EXPECT_EQ(servico.pedidos().back().campos,
            (std::vector<std::pair<std::string, std::string>>{{"name", "n"}, {"optimizer", "0"}, {"folder", "12"}}));
  servico.responde("POST /api/files/upload/requests", 200, R"({"data":[]})");
  // An empty `data` array is an error even with status 200, since there is no first document to
  // return. The request has already gone out by then, so its fields can still be checked below.
  EXPECT_THROW(c.UploadFileWithRequest("n", dir / "Ana Souza 03-2026.pdf", "m", "a@b.com", 1), ErroPlugSign);
  EXPECT_EQ(servico.pedidos().back().campos,
            (std::vector<std::pair<std::string, std::string>>{
                {"name", "n"}, {"message", "m"}, {"email[0]", "a@b.com"}, {"chain", "1"}}));
  servico.responde("POST /api/files/upload/requests", 200, R"({"data":[{"document_key":"DK5"}]})");
  EXPECT_EQ(c.UploadFileWithRequest("n", dir / "Ana Souza 03-2026.pdf", "m", "a@b.com", 0)["document_key"], "DK5");

  // Downloads: only a PDF answered with 200 is the document.
  servico.responde("GET /api/files/download/DK4", 200, "%PDF-1.7 assinado", "application/pdf");
  EXPECT_TRUE(c.DownloadFile("DK4").documento());
  servico.responde("GET /api/files/download/DK4", 500, R"({"message":"falhou"})");
  EXPECT_FALSE(c.DownloadFile("DK4").documento());
  servico.responde("GET /api/files/download/DK4", 200, R"({"message":"expirado"})");
  // Status 200 is not enough when the body is JSON. Neither failed download throws, so callers
  // must ask `documento()` before using the content.
  EXPECT_FALSE(c.DownloadFile("DK4").documento());
}

}  // namespace
