/*
 * Checks the company (CNPJ) and personal (CPF) register lookups, from the posted form to the
 * record read out of the page. The first test hands a made-up page straight to the reader; the
 * others go through a loopback HTTPS server. In two of those the route returns whatever a shared
 * string holds at that moment, so the test changes the answer by assigning the string between
 * calls. The service addresses come from an ini file, written after the server has its port.
 * Failures are expected as the lookup's own exception type, often with the exact message.
 */
#include "company/tests/ServidorTeste.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>

#include "company/ConsultaReceita.h"
#include "platform/testing/testing.h"
#include "platform/testing/time_factor.h"

using namespace empresa;

namespace {

// A result page of the company register as the site lays it out (labels and values in
// table cells), with the traps the reader must survive.
std::string quebraLinhas(std::string s) {
  // The site writes each label and value on a line of its own.
  for (const char* fim : {"</font>", "</b>"})
    for (auto p = s.find(fim); p != std::string::npos; p = s.find(fim, p + 1)) s.insert(p + std::strlen(fim), "\n");
  // Each closing tag now has a line break behind it. The search resumes one character past the
  // last hit, since resuming at the hit would find the same tag again without end.
  return s;
}

// The e-mail is a parameter so that a test can empty its cell. The page also holds runs of blanks,
// cells filled with asterisks or a non-breaking space, a label with two values, and labels
// contained in others, such as SITUAÇÃO CADASTRAL within DATA DA SITUAÇÃO CADASTRAL. A reader that
// accepted a label anywhere in a line could pick the wrong value there.
std::string paginaCNPJ(const std::string& email = "LOJA@SOL.COM.BR") {
  return quebraLinhas("<html><body><table>"
         "<tr><td><font>NÚMERO DE INSCRIÇÃO</font><br><b>11.222.333/0001-81</b><br><b>MATRIZ</b></td>"
         "<td><font>DATA DE ABERTURA</font><br><b>05/03/2001</b></td></tr>\n"
         "<tr><td><font>NOME EMPRESARIAL</font><br><b>AUTO  PECAS   SOL LTDA</b></td></tr>\n"
         "<tr><td><font>TÍTULO DO ESTABELECIMENTO (NOME DE FANTASIA)</font><br><b>AUTO PECAS SOL</b></td>"
         "<td><font>PORTE</font><br><b>ME</b></td></tr>\n"
         "<tr><td><font>CÓDIGO E DESCRIÇÃO DA ATIVIDADE ECONÔMICA PRINCIPAL</font><br>"
         "<b>45.30-7-03 - Comércio a varejo de peças</b></td></tr>\n"
         "<tr><td><font>CÓDIGO E DESCRIÇÃO DAS ATIVIDADES ECONÔMICAS SECUNDÁRIAS</font><br>"
         "<b>45.20-0-01 -   Serviços de manutenção</b><br><b>45.30-7-05 - Comércio de pneumáticos</b></td></tr>\n"
         "<tr><td><font>CÓDIGO E DESCRIÇÃO DA NATUREZA JURÍDICA</font><br><b>206-2 - Sociedade Limitada</b></td></tr>\n"
         "<tr><td><font>LOGRADOURO</font><br><b>R DAS OFICINAS</b></td><td><font>NÚMERO</font><br><b>100</b></td>"
         "<td><font>COMPLEMENTO</font><br><b>********</b></td></tr>\n"
         "<tr><td><font>CEP</font><br><b>13.015-100</b></td><td><font>BAIRRO/DISTRITO</font><br><b>CENTRO</b></td>"
         "<td><font>MUNICÍPIO</font><br><b>CAMPINAS</b></td><td><font>UF</font><br><b>SP</b></td></tr>\n"
         "<tr><td><font>ENDEREÇO ELETRÔNICO</font><br><b>" + email + "</b></td>"
         "<td><font>TELEFONE</font><br><b>(19) 3333-4444 / (19) 5555-6666</b></td></tr>\n"
         "<tr><td><font>ENTE FEDERATIVO RESPONSÁVEL (EFR)</font><br><b>*****</b></td></tr>\n"
         "<tr><td><font>SITUAÇÃO CADASTRAL</font><br><b>ATIVA</b></td>"
         "<td><font>DATA DA SITUAÇÃO CADASTRAL</font><br><b>05/03/2001</b></td></tr>\n"
         "<tr><td><font>MOTIVO DE SITUAÇÃO CADASTRAL</font><br><b>&nbsp;</b></td></tr>\n"
         "<tr><td><font>SITUAÇÃO ESPECIAL</font><br><b>********</b></td>"
         "<td><font>DATA DA SITUAÇÃO ESPECIAL</font><br><b>********</b></td></tr>\n"
         "</table></body></html>");
}

// The query form, which the site may send in place of a result; the lookup answers it by posting
// again, up to three posts in all.
std::string paginaPedido() {
  return "<html>Digite o número de CNPJ da empresa e clique em Consultar. <a>Captcha Sonoro</a></html>";
}

}  // namespace

// The same layout is read with both flags true and with both false. True squeezes the runs of
// blanks and fills the municipality codes; false keeps the blanks of the company name as they came
// and leaves the municipality code empty.
TEST(ConsultaCNPJ, TheResultPageIsReadByItsLabels) {
  const auto r = LerPaginaCNPJ(paginaCNPJ(), true, true);
  EXPECT_EQ(r.CNPJ, "11.222.333/0001-81");
  EXPECT_EQ(r.EmpresaTipo, "MATRIZ");
  // Dates are read day first, so 05/03/2001 is the fifth of March.
  EXPECT_EQ(r.Abertura, (rtl::Date{2001, 3, 5}));
  EXPECT_EQ(r.RazaoSocial, "AUTO PECAS SOL LTDA");  // blanks squeezed
  EXPECT_EQ(r.Fantasia, "AUTO PECAS SOL");
  EXPECT_EQ(r.CNAE1, "45.30-7-03 - Comércio a varejo de peças");
  // The list of secondary activities ends at the next label.
  EXPECT_EQ(r.CNAE2, (std::vector<std::string>{"45.20-0-01 - Serviços de manutenção",
                                                "45.30-7-05 - Comércio de pneumáticos"}));
  EXPECT_EQ(r.NaturezaJuridica, "206-2 - Sociedade Limitada");
  EXPECT_EQ(r.Endereco, "R DAS OFICINAS");
  EXPECT_EQ(r.Numero, "100");
  // Asterisks are kept as they stand in a text field, while a date shown the same way becomes
  // null.
  EXPECT_EQ(r.Complemento, "********");
  // The page shows 13.015-100: the dot goes and the hyphen stays.
  EXPECT_EQ(r.CEP, "13015-100");
  EXPECT_EQ(r.Cidade, "CAMPINAS");
  EXPECT_EQ(r.UF, "SP");
  // The page carries no such code, so it has to be found from the city CAMPINAS and the state SP.
  // Its first two digits, 35, are the state's own code, checked next.
  EXPECT_EQ(r.IBGE_Municipio, "3509502");
  EXPECT_EQ(r.IBGE_UF, "35");
  EXPECT_EQ(r.EndEletronico, "LOJA@SOL.COM.BR");
  EXPECT_EQ(r.Telefone, "(19) 3333-4444 / (19) 5555-6666");
  EXPECT_EQ(r.Situacao, "ATIVA");
  EXPECT_TRUE(r.DataSituacaoEspecial.isNull());  // shown as asterisks

  // An empty e-mail cell makes the next label its value: the e-mail stays empty and
  // the telephone is still read.
  const auto semEmail = LerPaginaCNPJ(paginaCNPJ(""), false, false);
  EXPECT_EQ(semEmail.EndEletronico, "");
  EXPECT_EQ(semEmail.Telefone, "(19) 3333-4444 / (19) 5555-6666");
  EXPECT_EQ(semEmail.RazaoSocial, "AUTO  PECAS   SOL LTDA");
  EXPECT_TRUE(semEmail.IBGE_Municipio.empty());

  EXPECT_THROW(LerPaginaCNPJ("<html>nada</html>", false, false), ERUDaConsultaCNPJException);
}

// Takes one object through the captcha, good queries, error pages, repeated posts and a refused
// number. Captcha has to come first, because it brings the session cookie that the query is
// expected to send back.
TEST(ConsultaCNPJ, CaptchaAndQueryAgainstTheLoopbackRegister) {
  empresa_teste::ServidorHttps srv;
  std::atomic<int> posts{0};
  std::string corpo, cookie, referer, tipo;
  std::string resposta = paginaCNPJ();
  srv.servidor.Get("/captcha", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "ASPSESSION=abc; path=/");
    // The length 11 is one byte for 0x89 and ten for the text after it. The client must return the
    // image byte for byte, including the byte that is not plain text.
    res.set_content(std::string("\x89PNG-imagem", 11), "image/png");
  });
  srv.servidor.Post("/valida", [&](const httplib::Request& req, httplib::Response& res) {
    ++posts;
    corpo = req.body;
    cookie = req.get_header_value("Cookie");
    referer = req.get_header_value("Referer");
    tipo = req.get_header_value("Content-Type");
    res.set_content(resposta, "text/html; charset=utf-8");
  });
  srv.inicia();
  testing_support::TempDir d;
  const auto ini = d / "servicos.ini";
  std::ofstream(ini) << "[ENDERECOS]\nCAPTCH=" << srv.url("/captcha") << "\nREFER=" << srv.url("/pedido")
                     << "\nPOST=" << srv.url("/valida") << "\n";
  TRUDaConsultaCNPJ c;
  c.IniServicos = ini;
  c.Opcoes = srv.opcoes();
  EXPECT_EQ(c.Captcha(), std::string("\x89PNG-imagem", 11));
  // The punctuation of the number is dropped before sending, so 11.222.333/0001-81 goes out as 14
  // digits. With the last argument false, the blanks inside the company name are kept.
  const auto r = c.Consulta("11.222.333/0001-81", "  ab C&d ", false);
  EXPECT_EQ(r.RazaoSocial, "AUTO  PECAS   SOL LTDA");
  EXPECT_EQ(posts.load(), 1);
  // The captcha text is sent trimmed and URL-encoded; the session cookie comes back.
  EXPECT_EQ(corpo, "origem=comprovante&cnpj=11222333000181&txtTexto_captcha_serpro_gov_br=ab%20C%26d&search_type=cnpj");
  EXPECT_EQ(tipo, "application/x-www-form-urlencoded");
  // The server set ASPSESSION alone; the client itself adds flag=1 behind it.
  EXPECT_EQ(cookie, "ASPSESSION=abc; flag=1");
  EXPECT_EQ(referer, srv.url("/pedido"));
  // An alphanumeric CNPJ is sent with its letters, in capitals however it was typed.
  for (const char* alfanumerico : {"12.ABC.345/01DE-35", "12abc34501de35"}) {
    // Both spellings lead to the same 14 characters: the first loses its dots, slash and hyphen,
    // the second has its letters raised.
    EXPECT_EQ(c.Consulta(alfanumerico, "x", false).RazaoSocial, "AUTO  PECAS   SOL LTDA") << alfanumerico;
    EXPECT_EQ(corpo, "origem=comprovante&cnpj=12ABC34501DE35&txtTexto_captcha_serpro_gov_br=x&search_type=cnpj")
        << alfanumerico;
  }

  // The register's error pages become their messages.
  struct Caso {
    std::string pagina, mensagem;
  } casos[] = {
      {"<p>Imagem com os caracteres anti robô</p>", "Catpcha errado."},
      {"<p>Erro na Consulta</p>", "Erro na Consulta. Atualize o Captcha"},
      {"<p>a. No momento não podemos atender a sua solicitação. Por favor tente mais tarde.</p>",
       "Erro no site da receita federal. Tente mais tarde."},
  };
  for (const auto& k : casos) {
    // The route holds this string by reference, so the next post is answered with this page.
    resposta = k.pagina;
    try {
      c.Consulta("11222333000181", "x", false);
      ADD_FAILURE() << k.mensagem;
    } catch (const ERUDaConsultaCNPJException& e) {
      EXPECT_EQ(std::string(e.what()), k.mensagem);
    }
  }
  // Three answers that are the request page: three posts, then no data.
  resposta = paginaPedido();
  // Back to zero, because the queries above were counted as well and only the posts of the next
  // one matter.
  posts = 0;
  try {
    c.Consulta("11222333000181", "x", false);
    ADD_FAILURE();
  } catch (const ERUDaConsultaCNPJException& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível obter os dados.");
  }
  EXPECT_EQ(posts.load(), 3);
  // An invalid number is refused before anything is sent.
  posts = 0;
  // The valid number ends in the check digits 81; with 80 the check fails, and the counter shows
  // that no post went out.
  EXPECT_THROW(c.Consulta("11222333000180", "x", false), ERUDaConsultaCNPJException);
  EXPECT_EQ(posts.load(), 0);
}

// Covers failures of the transfer rather than of the page's content. Each has to reach the caller
// as the lookup's own exception, so a screen needs to catch just that type.
TEST(ConsultaCNPJ, AGoneServiceATimeOutAndAnUntrustedServerSaySo) {
  empresa_teste::ServidorHttps srv;
  srv.servidor.Get("/captcha", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  srv.servidor.Post("/valida", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(testing_support::scaled(std::chrono::milliseconds(1500)));
    res.set_content("tarde", "text/html");
  });
  srv.inicia();
  testing_support::TempDir d;
  std::ofstream(d / "s.ini") << "[ENDERECOS]\nCAPTCH=" << srv.url("/captcha") << "\nPOST=" << srv.url("/valida") << "\n";
  TRUDaConsultaCNPJ c;
  c.IniServicos = d / "s.ini";
  // The client waits 400 ms and the result route takes 1500 ms, both stretched by the same factor,
  // so the answer is late on a slow machine too. The image route answers 404 without a delay and
  // therefore gets its own message, not that of a time-out.
  c.Opcoes = srv.opcoes(400);
  try {
    c.Captcha();
    ADD_FAILURE();
  } catch (const ERUDaConsultaCNPJException& e) {
    EXPECT_EQ(std::string(e.what()),
              "Erro na hora de fazer o download da imagem do captcha.\r\nServiço depreciado pela RFB! não disponivel "
              "para consulta.");
  }
  try {
    c.Consulta("11222333000181", "x", false);
    ADD_FAILURE();
  } catch (const ERUDaConsultaCNPJException& e) {
    EXPECT_EQ(std::string(e.what()), "A receita federal não respondeu no tempo limite.");
  }
  // Without the test authority in the bundle the server is not trusted.
  c.Opcoes.caBundle.clear();
  EXPECT_THROW(c.Captcha(), ERUDaConsultaCNPJException);
}

// Follows a CPF query from the posted form to the record, then through its refusals. The birth
// date is part of the request, so a date that disagrees with the register has a message of its
// own.
TEST(ConsultaCPF, PostedEncodedAndReadWithItsMessages) {
  empresa_teste::ServidorHttps srv;
  std::string corpo, resposta;
  srv.servidor.Post("/cpf", [&](const httplib::Request& req, httplib::Response& res) {
    corpo = req.body;
    res.set_content(resposta, "text/html; charset=utf-8");
  });
  srv.inicia();
  testing_support::TempDir d;
  std::ofstream(d / "cpf.ini") << "[ENDERECOS]\nPOST=" << srv.url("/cpf") << "\n";
  TRUDaConsultaCPF c;
  c.IniServicos = d / "cpf.ini";
  c.Opcoes = srv.opcoes();
  // The ini gives a POST address and nothing else, and asking for the image throws. The query
  // below works all the same, since it takes the captcha text as an argument.
  EXPECT_THROW(c.Captcha(), ERUDaConsultaCPFException);

  resposta =
      "<div><span>No do CPF: <b>123.456.789-09</b></span></div>\n<div>Nome Civil: <b>JOS&Eacute;  DA SILVA</b></div>\n"
      "<div>Nome Social: <b></b></div>\n<div>Data de Nascimento: 01/02/1980</div>\n"
      "<div>Situa&ccedil;&atilde;o Cadastral: REGULAR</div>\n<div>Comprovante emitido às: 10:11:12</div>\n"
      "<div>Código de controle do comprovante: ABCD.1234</div>\n<div>Digito Verificador: 00</div>";
  // With the last argument true, the two blanks in the name become one; the HTML entity for the
  // accented letter is decoded as well.
  const auto r = c.Consulta("123.456.789-09", "01/02/1980", " xy ", true);
  EXPECT_EQ(r.Nome, "JOSÉ DA SILVA");
  EXPECT_EQ(r.Situacao, "REGULAR");
  EXPECT_EQ(r.CodCtrlControle, "ABCD.1234");
  EXPECT_EQ(r.DigitoVerificador, "00");
  // Unlike the CNPJ, the CPF is sent here with its punctuation. The slashes of the date become
  // %2F, the captcha text loses its outer blanks, and the token field goes along empty.
  EXPECT_EQ(corpo,
            "TxtCPF=123.456.789-09&txtDataNascimento=01%2F02%2F1980&txtToken_captcha_serpro_gov_br=&"
            "txtTexto_captcha_serpro_gov_br=xy&Enviar=Consultar");

  // The second page opens with the same words as the first but does not say that the date is
  // divergent, so it must end in the general message and not be taken for a wrong date.
  struct Caso {
    std::string pagina, mensagem;
  } casos[] = {
      {"<p>Data de nascimento informada 01/02/1981 está divergente</p>",
       "Data de nascimento divergente da base da Receita Federal."},
      {"<p>Data de nascimento informada</p>", "Não foi possível obter os dados."},
      {"<p>Os caracteres da imagem não foram preenchidos corretamente</p>",
       "Os caracteres da imagem não foram preenchidos corretamente."},
  };
  for (const auto& k : casos) {
    resposta = k.pagina;
    try {
      // The bare eleven digits are accepted here, as the punctuated form was above.
      c.Consulta("12345678909", "01/02/1980", "x", false);
      ADD_FAILURE() << k.mensagem;
    } catch (const ERUDaConsultaCPFException& e) {
      EXPECT_EQ(std::string(e.what()), k.mensagem);
    }
  }
}
