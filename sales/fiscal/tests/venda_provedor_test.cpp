// The runner of the sales through each municipal provider (VendaProvedor.h): no test
// provider is linked here, so the municipality's provider is the program's own class.
#include "VendaProvedor.h"

#include <sstream>

#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeXServicosDados.h"
#include "platform/secrets/secrets.h"
#include "sales/fiscal/NFSeCancelamento.h"
#include "sales/fiscal/NFSeConsultas.h"

namespace vendas_teste {

// GoogleTest appends this to the test's name, so each row's nome must be unique and made only of
// ASCII letters, digits and underscores.
std::string NomeDaVenda(const testing::TestParamInfo<LinhaVenda>& linha) { return linha.param.nome; }
// GoogleTest finds this by the row's namespace; without it a failure would print the row as raw
// bytes.
void PrintTo(const LinhaVenda& linha, std::ostream* os) { *os << linha.nome; }

namespace {

// The sections of the built-in table, by name, as their lines stand.
std::map<std::string, std::vector<std::string>> SecoesDaTabela() {
  // The pieces up to the null pointer are joined before being split, so a piece need not end where
  // a line ends.
  std::string texto;
  for (const char* const* p = nfse::kRUDaNFSeXServicos; *p; ++p) texto += *p;
  std::map<std::string, std::vector<std::string>> secoes;
  // Points into the map's value. A std::map does not move its elements on insertion, so it stays
  // valid while later sections are added.
  std::vector<std::string>* atual = nullptr;
  std::istringstream in(texto);
  for (std::string linha; std::getline(in, linha);) {
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    // "[Abc]" opens the section "Abc"; "[]" is too short to be a header. A name met twice goes on
    // filling the same list, and lines before the first header are dropped with the blank and ';'
    // ones.
    if (linha.size() > 2 && linha.front() == '[' && linha.back() == ']')
      atual = &secoes[linha.substr(1, linha.size() - 2)];
    else if (atual && !linha.empty() && linha.front() != ';')
      atual->push_back(linha);
  }
  return secoes;
}

// The first match wins. The '=' is part of the comparison, so asking for "Nome" does not find
// "NomeX=...". A missing key and a blank value both give "".
std::string Valor(const std::vector<std::string>& secao, const std::string& chave) {
  for (const auto& l : secao)
    if (l.rfind(chave + "=", 0) == 0) return l.substr(chave.size() + 1);
  return {};
}

// A service's address, which the loopback municipality takes over; namespaces, SOAP
// actions and the public link of a note keep the table's texts.
bool EEndereco(const std::string& chave, const std::string& valor) {
  for (const char* nao : {"NameSpace", "SoapAction", "LinkURL"})
    if (chave.find(nao) != std::string::npos) return false;
  return valor.rfind("http://", 0) == 0 || valor.rfind("https://", 0) == 0;
}

std::string Elemento(const nfse_teste::PedidoHttp& p) {
  // A body whose element cannot be read becomes "", which lets TrocaDo go on to the action and the
  // path, and lets a failure message still be built.
  try {
    return nfse_teste::ElementoDoCorpo(p);
  } catch (const std::exception&) {
    return {};
  }
}

// A request as a failure names it.
std::string Pedido(const nfse_teste::PedidoHttp& p) { return p.metodo + " " + p.caminho + " " + p.acao + " " + Elemento(p); }

// The exchange of the row a request belongs to, as the municipality chose its answer.
const Troca* TrocaDo(const LinhaVenda& l, const nfse_teste::PedidoHttp& p) {
  std::string acao = p.acao;
  // A SOAP action may arrive inside quotes: "\"urn:x\"" is compared as urn:x.
  if (acao.size() >= 2 && acao.front() == '"' && acao.back() == '"') acao = acao.substr(1, acao.size() - 2);
  // The body's element is tried against all the exchanges before the action, and the action before
  // the path, so a match by element wins even over an earlier exchange that matches by path. Empty
  // keys are skipped.
  for (const auto& chave : {Elemento(p), acao, p.caminho})
    for (const auto& t : l.trocas)
      if (!chave.empty() && t.pedido == chave) return &t;
  return nullptr;
}

// Every request answered, its message valid by the schema of its exchange.
void ConferePedidos(const LinhaVenda& l, const std::vector<nfse_teste::PedidoHttp>& pedidos) {
  // Each request is checked for a refusal; the schema check applies only where the row has an
  // exchange that names one. The ASSERT leaves this helper alone, not the calling test, so the
  // requests after an unreadable message go unchecked.
  for (const auto& p : pedidos) {
    EXPECT_EQ(p.recusa, "") << Pedido(p);
    const Troca* t = TrocaDo(l, p);
    if (!t || t->schema.empty()) continue;
    std::string mensagem, erros;
    ASSERT_NO_THROW(mensagem = nfse_teste::MensagemDoPedido(p, t->campo)) << p.corpo;
    const fiscal::TSchemaXML schema(testing_support::CaminhoFonte("nfse/schemas/" + t->schema));
    EXPECT_TRUE(schema.Validar(mensagem, erros)) << Pedido(p) << ": " << erros << "\n" << mensagem;
  }
}

}  // namespace
}  // namespace vendas_teste

using vendas::fiscal::Resultado;
using vendas_teste::LinhaVenda;

// Builds the text of the test's RUDaNFSeXServicos.ini: the municipality's section, then its
// provider's if the table has one, with the service addresses turned to url. An empty result means
// the municipality is not in the table, which SetUp asserts against.
std::string VendaPorProvedor::secoesDoMunicipio(const std::string& url) {
  const LinhaVenda& l = GetParam();
  // Static, so the table is parsed once and shared by all the rows.
  static const auto tabela = vendas_teste::SecoesDaTabela();
  std::ostringstream f;
  // With municipio true the row's own Params, a fallback address and its extra lines are added;
  // the provider's section is copied with only its addresses changed.
  const auto escrever = [&](const std::string& nome, const std::vector<std::string>& linhas, bool municipio) {
    f << "[" << nome << "]\n";
    for (const auto& linha : linhas) {
      const auto igual = linha.find('=');
      const std::string chave = linha.substr(0, igual);
      if (igual == std::string::npos) continue;
      // The table's Params gives way to the row's, written below, so the section does not hold the
      // key twice.
      if (municipio && chave == "Params" && !l.params.empty()) continue;
      f << chave << "=" << (vendas_teste::EEndereco(chave, linha.substr(igual + 1)) ? url : linha.substr(igual + 1)) << "\n";
    }
    if (municipio) {
      if (!l.params.empty()) f << "Params=" << l.params << "\n";
      // The table's addresses of the provider's section may be all it has: the
      // municipality then reaches the loopback one too.
      if (vendas_teste::Valor(linhas, "ProRecepcionar").empty()) f << "ProRecepcionar=" << url << "\nHomRecepcionar=" << url << "\n";
      // Written last and as it stands, so the row's extra lines follow everything taken from the
      // table.
      f << l.ini << "\n";
    }
  };
  const auto m = tabela.find(std::to_string(l.municipio));
  if (m == tabela.end()) return {};
  if (l.tabela) {
    escrever(m->first, m->second, true);
  } else {
    // A row outside the table borrows only the municipality's name and state; provider and version
    // come from the row. This list has no ProRecepcionar, so the fallback above supplies the
    // loopback address for both environments.
    const std::vector<std::string> teste = {"Nome=" + vendas_teste::Valor(m->second, "Nome"),
                                            "UF=" + vendas_teste::Valor(m->second, "UF"), "Provedor=" + l.provedor,
                                            "Versao=" + l.versao};
    escrever(m->first, teste, true);
  }
  // A provider without a section of its own is no error: the municipality's section is then the
  // whole file.
  const auto p = tabela.find(l.provedor);
  if (p != tabela.end()) escrever(p->first, p->second, false);
  return f.str();
}

void VendaPorProvedor::SetUp() {
  BaseNFSe::SetUp();
  const LinhaVenda& l = GetParam();
  // Started before the ini is written, because its address goes into it.
  loopback_ = std::make_unique<nfse_teste::MunicipioLoopback>(testing_support::CaminhoFonte("nfse/tests/respostas"),
                                                              l.certificadoCliente);
  std::map<std::string, std::string> respostas;
  // Keyed by request, so a request listed twice in a row keeps only its last answer.
  for (const auto& t : l.trocas) respostas[t.pedido] = t.resposta;
  loopback_->ResponderPor(respostas);
  const std::string secoes = secoesDoMunicipio(loopback_->Url("/nfse"));
  // A failed ASSERT in SetUp keeps the test body from running, so a wrong municipality code is
  // reported here and not as a failed issue.
  ASSERT_FALSE(secoes.empty()) << l.municipio << " is not in the built-in table";
  std::ofstream(inst_.programa / "RUDaNFSeXServicos.ini") << secoes;
  const auto schemas = pasta_ / "NFS-e" / "SchemasX" / l.provedor;
  std::filesystem::create_directories(schemas);
  if (!l.schemas.empty()) {
    // The sale fixture's own municipality may have put another layout there.
    const auto pastaVersao = schemas / (l.versao.empty() ? "1.00" : l.versao);
    // Emptied first also because create_symlink throws when the name is taken. For the same reason
    // two folders named by one row must not share a file name. remove_all deletes the links, not
    // the source schemas they point to.
    std::filesystem::remove_all(pastaVersao);
    const auto versao = pastaVersao / l.subpastaSchemas;
    std::filesystem::create_directories(versao);
    // Each file of each folder the row names ("A,B": a provider whose messages use both).
    std::istringstream pastas(l.schemas);
    for (std::string pasta; std::getline(pastas, pasta, ',');)
      for (const auto& f : std::filesystem::directory_iterator(testing_support::CaminhoFonte("nfse/schemas/" + pasta)))
        std::filesystem::create_symlink(f.path(), versao / f.path().filename());
  }
  // Company and customer are put in the same municipality, the one whose section was just written.
  const std::string codigo = std::to_string(l.municipio);
  c().execute("UPDATE tempresa SET CodigoMunicipio = :pM", {{"pM", codigo}});
  c().execute("UPDATE tcli SET CodigoMunicipio = :pM", {{"pM", codigo}});
  // The sale's RPS is the 7th of series A1 (or of the row's series).
  c().execute("UPDATE tnfse SET Envio = :pE, ConsultaCancelamento = :pC, NumRPS = '6', Serie = :pS",
              {{"pE", l.envio}, {"pC", l.consultaCancelamento}, {"pS", l.serie}});
  setConfig("NFSeInformaCodigoCancelamento", l.codigoCancelamento);
  // This and the later optional columns are touched only when the row fills them; otherwise the
  // base fixture's value stays.
  if (!l.usuario.empty()) c().execute("UPDATE tnfse SET WebUser = :pU", {{"pU", l.usuario}});
  if (!l.codigoTributacaoMunicipio.empty())
    c().execute("UPDATE tnfse SET CodigoTributacaoMunicipio = :pT", {{"pT", l.codigoTributacaoMunicipio}});
  // The question is switched on by the same field that makes the test queue an input, so the two
  // must keep agreeing.
  setConfig("NFSePerguntaMotivoCancelamento", l.motivo.empty() ? "NAO" : "SIM");
  if (!l.senha.empty()) c().execute("UPDATE tnfse SET WebSenha = :pS", {{"pS", secrets::seal(l.senha)}});
  if (l.producao) c().execute("UPDATE tnfse SET Ambiente = 'PRODUCAO'");
  if (!l.inscricaoMunicipal.empty()) c().execute("UPDATE tempresa SET IM = :pI", {{"pI", l.inscricaoMunicipal}});
}

TEST_P(VendaPorProvedor, EmitidaConsultadaECanceladaPelaVenda) {
  const LinhaVenda& l = GetParam();
  // The built-in table gives the municipality to this provider and version.
  if (l.tabela) {
    static const auto tabela = vendas_teste::SecoesDaTabela();
    const auto& secao = tabela.at(std::to_string(l.municipio));
    ASSERT_EQ(vendas_teste::Valor(secao, "Provedor"), l.provedor);
    ASSERT_EQ(vendas_teste::Valor(secao, "Versao"), l.versao);
  }
  const auto numero = venda({"100.00"});
  Resultado r = emite(numero);
  // An asynchronous lot is read back at the next click.
  if (l.envio == "Assincrono" && r == Resultado::Parada) r = emite(numero);
  // Everything below reads the issued note, so the test stops here if there is none. A lot still
  // pending after the second click also ends here.
  ASSERT_EQ(r, Resultado::Emitida) << s_.lastText() << "\n" << loopback_->Pedidos().size() << " pedidos";
  ASSERT_NE(nfse_.Provider(), nullptr);
  EXPECT_EQ(nfse_.Configuracoes().Geral().xProvedor(), l.provedor);
  EXPECT_EQ(daVenda("DocFiscal", numero), "NFS-E");
  // Only the stored number is stripped, so the row's nota must be written without leading zeros:
  // "000000042" matches "42".
  EXPECT_EQ(lib::RemoveZerosEsquerda(daVenda("NumFiscal", numero)), l.nota);
  const std::string xml = campo("SELECT ArquivoFiscal FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}});
  ASSERT_NE(xml.find(l.nota), std::string::npos) << xml;
  // Remembers how many requests the issue took; the later comparison proves that the query reached
  // the municipality and was not answered from the loaded XML.
  const std::size_t emissao = loopback_->Pedidos().size();

  // The note as the municipality holds it, by the sale's RPS.
  nfse::TRUDaNFSeX consulta;
  prepara(consulta);
  vendas::fiscal::OpcoesNFSe o;
  o.instalacao = pasta_;
  const auto configurado = vendas::fiscal::ConfiguraNFSeX(c(), consulta, o);
  ASSERT_TRUE(configurado.ok) << configurado.mensagem;
  consulta.NotasFiscais().LoadFromString(xml, true);
  ASSERT_EQ(consulta.NotasFiscais().Count(), 1u);
  const auto& nota = consulta.NotasFiscais().Items(0).NFSe;
  EXPECT_EQ(nota.IdentificacaoRps.Numero, "7");
  // The row picks the query its provider supports: by RPS, by the lot's protocol or, for any other
  // value, by the note's number.
  if (l.consulta == "RPS") {
    // Copied because nota refers into the list of the very object doing the query, and a query
    // that refills the list would leave the reference dangling.
    const std::string rps = nota.IdentificacaoRps.Numero, serie = nota.IdentificacaoRps.Serie;
    ASSERT_TRUE(vendas::fiscal::ConsultaNFSePorRpsVenda(consulta, rps, serie, "1", ""))
        << vendas::fiscal::RelatorioNFSe("ConsultarNFSePorRps", consulta.WebService().ConsultaNFSeporRps);
  } else if (l.consulta == "Protocolo") {
    const std::string protocolo = campo("SELECT Protocolo FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}});
    // Without a stored protocol the lot query would have nothing to ask for, so the failure is
    // reported here.
    ASSERT_FALSE(protocolo.empty());
    consulta.ConsultarLoteRps(protocolo, "");
    ASSERT_TRUE(consulta.WebService().ConsultaLoteRps.Sucesso)
        << vendas::fiscal::RelatorioNFSe("ConsultarLoteRps", consulta.WebService().ConsultaLoteRps);
  } else {
    const std::string numeroNota = nota.Numero, serie = nota.SeriePrestacao;
    ASSERT_TRUE(vendas::fiscal::ConsultaNFSePorNumeroVenda(c(), consulta, numeroNota, serie, "1", "1", "", "", "", ""))
        << vendas::fiscal::RelatorioNFSe("ConsultarNFSe", consulta.WebService().ConsultaNFSe);
  }
  // Guards Items(0) just below: a query may succeed and still bring no note.
  ASSERT_GT(consulta.NotasFiscais().Count(), 0u);
  EXPECT_EQ(lib::RemoveZerosEsquerda(consulta.NotasFiscais().Items(0).NFSe.Numero), l.nota);
  ASSERT_GT(loopback_->Pedidos().size(), emissao);

  // Cancelled from the sale: the note leaves it for the cancelled archive.
  s_.queueAnswer(ui::Answer::Yes);
  // The confirmation and the reason are queued before the call that asks for them.
  if (!l.motivo.empty()) s_.queueInput(l.motivo);
  vendas::fiscal::PedidoCancelamentoNFSe p;
  p.documento = "NC";
  p.numero = numero;
  p.opcoes.instalacao = pasta_;
  nfse::TRUDaNFSeX cancelamento;
  prepara(cancelamento);
  if (!l.cancelamento) {
    // A row without cancellation expects a refusal that leaves the sale's number and archived file
    // in place. Only requests from this mark on are searched, and "ancel" finds both "Cancelar"
    // and "cancelar" in method, path, action or element.
    const std::size_t antes = loopback_->Pedidos().size();
    EXPECT_FALSE(vendas::fiscal::CancelaNFSeVenda(c(), cancelamento, p));
    EXPECT_NE(s_.lastText().find("X001"), std::string::npos) << s_.lastText();
    EXPECT_EQ(lib::RemoveZerosEsquerda(daVenda("NumFiscal", numero)), l.nota);
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "1");
    // The note's own query before the cancellation, and no cancellation request.
    for (std::size_t i = antes; i < loopback_->Pedidos().size(); ++i)
      EXPECT_EQ(vendas_teste::Pedido(loopback_->Pedidos()[i]).find("ancel"), std::string::npos);
    // Repeated here because the return skips the check at the end of the test.
    vendas_teste::ConferePedidos(l, loopback_->Pedidos());
    return;
  }
  ASSERT_TRUE(vendas::fiscal::CancelaNFSeVenda(c(), cancelamento, p)) << s_.lastText();
  // IFNULL makes a NULL column readable as "nenhum", so a column merely set to an empty text would
  // fail.
  EXPECT_EQ(daVenda("IFNULL(DocFiscal, 'nenhum')", numero), "nenhum");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal WHERE NumOrigem = :pN", {{"pN", numero}}), "0");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscalcanc WHERE NumOrigem = :pN", {{"pN", numero}}), "1");
  // Covers the whole exchange kept by the loopback: issue, query and cancellation.
  vendas_teste::ConferePedidos(l, loopback_->Pedidos());
}
