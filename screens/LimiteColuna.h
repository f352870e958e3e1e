#pragma once
// What a registry save binds, checked against the declared column before the server sees
// it: a text longer than its char/varchar column, a number beyond its decimal or int
// column. A server in its default strict mode refuses such a value; a lenient one cuts or
// clips it. The save refuses it first, naming the field.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace db {
class Params;
}

namespace acesso {

// The characters a char(n) or varchar(n) column of the schema list holds; nothing for
// other columns and for names the list lacks.
std::optional<std::size_t> TamanhoColuna(const std::string& tabela, const std::string& coluna);

// A field of the screen: the column it is stored in, the caption the message names and
// the control (objectName) to focus.
struct CampoColuna {
  std::string coluna, rotulo, campo;
};
struct Excesso {
  std::string mensagem;
  std::string campo;  // the control to focus; empty when the column has no field listed
};
// The first column of `tabela` (in its declared order) whose parameter "p<Coluna>" in `p`
// holds a value the column cannot (texts by characters, decimal(m,d) by its whole digits,
// int by its range). `campos`
// gives captions and controls; a column not listed is named by itself, its control
// "Edit" + the column. Parameters that
// name no column of the table are not looked at.
std::optional<Excesso> ValorAlemDaColuna(const std::string& tabela, const db::Params& p,
                                         const std::vector<CampoColuna>& campos = {});

// A save refused for such a value: what() names the field, campo() is the control to focus.
class CampoAlemDaColuna : public std::runtime_error {
 public:
  explicit CampoAlemDaColuna(Excesso e) : std::runtime_error(e.mensagem), campo_(std::move(e.campo)) {}
  const std::string& campo() const { return campo_; }

 private:
  std::string campo_;
};

}  // namespace acesso
